// Tests of the graph's place on the page: an aspect fits the graph into its room, centred, and
// everything placed relative to the graph follows it while the letters keep the room's size.
#include "render/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "config/modern.h"
#include "render/layout_of.h"

namespace quorix {
namespace {

struct AspectCase {
  const char* what;
  bool modern;
  GraphAspect aspect;
  Range x;
  Range y;
  double height_over_width;  ///< Of the graph on the page.
  bool height_kept;          ///< The room's height is the graph's (else its width).
};

const AspectCase aspect_cases[] = {
    {"equal, square ranges, landscape room", false, {true, std::nullopt}, {0, 256}, {0, 256}, 1, true},
    {"equal, square ranges, --modern room", true, {true, std::nullopt}, {0, 256}, {0, 256}, 1, true},
    {"equal, wide ranges", false, {true, std::nullopt}, {0, 40}, {-5, 5}, 0.25, false},
    {"equal, falling y range", false, {true, std::nullopt}, {0, 10}, {10, 0}, 1, true},
    {"equal, tall ranges", false, {true, std::nullopt}, {0, 1}, {0, 3}, 3, true},
    {"ratio 0.5", false, {false, 0.5}, {0, 256}, {0, 256}, 0.5, false},
    {"ratio 1, other ranges", false, {false, 1}, {0, 100}, {0, 1}, 1, true},
    {"ratio 2", true, {false, 2}, {0, 1}, {0, 1}, 2, true},
};

class GraphAspectTest : public testing::TestWithParam<AspectCase> {};

TEST_P(GraphAspectTest, FitsTheGraphIntoItsRoomCentred) {
  const AspectCase& c = GetParam();
  Config config;
  if (c.modern) apply_modern_defaults(config);
  config.scales.ranges.x = c.x;
  config.scales.ranges.y = c.y;
  const Layout room = test::layout_of(config);
  config.page.aspect = c.aspect;
  const Layout fitted = test::layout_of(config);

  const double width = fitted.page_x(c.x.to) - fitted.page_x(c.x.from);
  const double height = std::fabs(fitted.page_y(c.y.to) - fitted.page_y(c.y.from));
  EXPECT_NEAR(height / width, c.height_over_width, 1e-9) << c.what;
  // As large as the room allows: one side is the room's.
  const double room_width = room.page_x(c.x.to) - room.page_x(c.x.from);
  const double room_height = std::fabs(room.page_y(c.y.to) - room.page_y(c.y.from));
  if (c.height_kept) {
    EXPECT_NEAR(height, room_height, 1e-6) << c.what;
    EXPECT_LE(width, room_width + 1e-6) << c.what;
  } else {
    EXPECT_NEAR(width, room_width, 1e-6) << c.what;
    EXPECT_LE(height, room_height + 1e-6) << c.what;
  }
  // Centred in the room; what stands relative to the graph (title, labels, legend) follows it.
  EXPECT_NEAR(fitted.rel_page_x(0.5), room.rel_page_x(0.5), 1e-6) << c.what;
  EXPECT_NEAR(fitted.rel_page_y(0.5), room.rel_page_y(0.5), 1e-6) << c.what;
  EXPECT_NEAR(fitted.rel_page_x(1) - fitted.rel_page_x(0), width, 1e-6) << c.what;
  EXPECT_NEAR(fitted.rel_page_y(1) - fitted.rel_page_y(0), std::fabs(height), 1e-6) << c.what;
  if (!c.modern) {  // --modern's box is the paper's
    EXPECT_NEAR(fitted.bounding_box.x1 - fitted.rel_page_x(1),
                0.1 * (fitted.rel_page_x(1) - fitted.rel_page_x(0)), 1e-6)
        << c.what;
  }
  // The letters keep the size the room gives them.
  for (const double nominal : {3500.0, 4500.0, 6000.0})
    EXPECT_EQ(fitted.font_size(nominal), room.font_size(nominal)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, GraphAspectTest, testing::ValuesIn(aspect_cases));

// Without an aspect the graph fills its room, as it always has.
TEST(GraphAspect, NoneLeavesTheRoomAsItIs) {
  Config config;
  config.scales.ranges.x = {0, 256};
  config.scales.ranges.y = {0, 256};
  const Layout layout = test::layout_of(config);
  EXPECT_EQ(layout.graph_size.x, config.page.graph_size.x);
  EXPECT_EQ(layout.graph_size.y, config.page.graph_size.y);
  EXPECT_EQ(layout.graph_left,
            ((1 - 0.8) * 0.5 + layout.paper.offset_x) * layout.paper.width);
}

}  // namespace
}  // namespace quorix
