// The map loop, the grid of quadrangles, rods and the compact form, on small scans.
#include "render/map.h"

#include <gtest/gtest.h>

#include <string>

#include "input/scan_reader.h"
#include "config/config.h"
#include "config/column_sources.h"
#include "render/layout.h"
#include "input/text_reader.h"
#include "test_util.h"

namespace quorix {
namespace {

// Scans of points (x, y, z) as data text: one line a point, a blank line after each scan.
std::string scan(std::initializer_list<double> xs, double y,
                 std::initializer_list<double> zs = {}) {
  std::string text;
  auto z = zs.begin();
  for (double x : xs) {
    const double value = z != zs.end() ? *z++ : 5;
    text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(value) + "\n";
  }
  return text + "\n";
}

class MapTest : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    settings.plot_2line_note = false;
    settings.from_line = 1;
  }
  void TearDown() override { test::reset_globals(); }

  // Draws the map of `data` and returns the map body between its markers.
  std::string map_of(const std::string& data, bool default_layout = true) {
    if (default_layout) test::derive_default_layout();
    allocate_buffers();
    setup_reader.open_text(data);
    test::DocumentCapture document;
    testing::internal::CaptureStderr();
    draw_map();
    report = testing::internal::GetCapturedStderr();
    const std::string& text = document.text();
    const std::string begin = "%quorix_map_begin\n";
    const std::size_t start = text.find(begin) + begin.size();
    return text.substr(start, text.find("%quorix_map_end") - start);
  }
  std::string report;  // what the closing wrote to the error stream
};

TEST_F(MapTest, OneQuadrangleOnTheDefaultPage) {
  EXPECT_EQ(map_of(scan({0, 1}, 0) + scan({0, 1}, 1)),
            ".5 g 9019 6074 N 0 -4769 6777 0 0 4769 h\n\n");
}

struct AlignmentCase {
  char flush;
  std::size_t previous_points, current_points;
  const char* first_quadrangle;  // the first "h" line, gray text included
  int quadrangles;
};

// Points at x = 0, 1, 2, ...: page x 9019, 15796, 22573, 29350, 36126, 42903.
constexpr AlignmentCase alignment_cases[] = {
    {'L', 4, 6, ".5 g 9019 6074 N 0 -4769 6777 0 0 4769 h", 3},
    {'R', 4, 6, ".5 g 9019 6074 N -13554 -4769 6777 0 13554 4769 h", 3},
    {'C', 4, 6, ".5 g 9019 6074 N -6777 -4769 6777 0 6777 4769 h", 3},
    {'C', 6, 4, ".5 g 15796 6074 N 6777 -4769 6777 0 -6777 4769 h", 3},
    {'R', 3, 3, ".5 g 9019 6074 N 0 -4769 6777 0 0 4769 h", 2},
};

TEST_F(MapTest, AlignsScansOfDifferentLength) {
  for (const AlignmentCase& c : alignment_cases) {
    SetUp();
    settings.flush_scans = c.flush;
    const auto points = [](std::size_t n) {
      std::string text;
      for (std::size_t i = 0; i < n; ++i) text += std::to_string(i) + " Y 5\n";
      return text + "\n";
    };
    auto with_y = [](std::string text, const char* y) {
      for (std::size_t at; (at = text.find('Y')) != std::string::npos;) text.replace(at, 1, y);
      return text;
    };
    const std::string body =
        map_of(with_y(points(c.previous_points), "0") + with_y(points(c.current_points), "1"));
    EXPECT_EQ(body.substr(0, body.find('\n')), c.first_quadrangle) << c.flush;
    int count = 0;
    for (std::size_t at = 0; (at = body.find(" h\n", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, c.quadrangles) << c.flush;
  }
}

TEST_F(MapTest, ShortScanRestartsThePairing) {
  // Scans of 3, 1, 3 and 3 points: only the last two are joined.
  const std::string body =
      map_of(scan({0, 1, 2}, 0) + scan({0}, 1) + scan({0, 1, 2}, 2) + scan({0, 1, 2}, 3));
  EXPECT_EQ(body,
            ".5 g 9019 15612 N 0 -4769 6777 0 0 4769 h\n"
            "15796 15612 N 0 -4769 6777 0 0 4769 h\n\n");
  EXPECT_EQ(scan_buffer.scans_read, 4u);
}

TEST_F(MapTest, StripOutsideTheRangesWritesNothing) {
  EXPECT_EQ(map_of(scan({0, 1}, 20) + scan({0, 1}, 21)), "");
}

TEST_F(MapTest, ReportsLinesScansAndLongestScan) {
  map_of("1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n\n" + scan({1}, 2) +
         scan({1, 2, 3, 4, 5}, 3));
  EXPECT_EQ(scan_buffer.max_scan_points, 7u);
  EXPECT_EQ(report, "Data file has 17 lines and 3 scans, max. nb of pts in one scan 7\n");
}

TEST_F(MapTest, SingleScanDrawsNothing) {
  EXPECT_EQ(map_of(scan({0, 1, 2}, 0)), "");
  settings.algorithm = true;
  EXPECT_EQ(map_of(scan({0, 1, 2}, 0)), "");
  // Nor does the single scan of a run that a short scan started, the data ending in blank lines.
  EXPECT_EQ(map_of(scan({0, 1, 2}, 0) + scan({0}, 1) + scan({0, 1, 2}, 2) + "\n\n"), "");
}

// Rods on a page where one data unit is one page unit.
class RodTest : public MapTest {
 protected:
  std::string rods_of(const std::string& data, double width) {
    settings.algorithm = true;
    settings.algorithm_TR_width = width;
    settings.rangeX = {0, 100000};
    settings.rangeY = {0, 100000};
    test::derive_default_layout();
    layout.graph_left = layout.graph_bottom = 0;
    layout.x_scale = layout.y_scale = 1;
    return map_of(data, false);
  }
};

TEST_F(RodTest, RodsRunBetweenMidpointsAndWriteTheWidthOnce) {
  EXPECT_EQ(rods_of(scan({1000, 1100, 1200}, 2000) + scan({1000, 1100, 1200}, 2677), 0.5),
            ".5 g 338.500000 w 100 0 950 2000 v\n"
            "100 0 1050 2000 v\n"
            "100 0 1150 2000 v\n"
            "\n"
            "100 0 950 2677 v\n"
            "100 0 1050 2677 v\n"
            "100 0 1150 2677 v\n");
}

TEST_F(RodTest, FixedWidthIsSetOnceBeforeTheMapAndHalvesRoundTowardZero) {
  const std::string body = rods_of(scan({1000, 1001}, 0) + scan({1000, 1001}, 10), -0.005);
  // The first rod starts half a step before its point: 1000 + (1000 - 1001) / 2 is 1000.
  EXPECT_EQ(body, ".5 g 0 0 1000 0 v\n2 0 1000 0 v\n\n0 0 1000 10 v\n2 0 1000 10 v\n");
  EXPECT_EQ(layout.fixed_rod_width, 676);
}

TEST_F(RodTest, RodsThatNeedAPointWithoutAPlaceAreLeftOut) {
  // x = $1 * sqrt(z): the third point of each scan has no x.
  set_column_source("$1*sqrt($3)", 1);
  const std::string scan_text = "1000 Y 1\n1100 Y 1\n1200 Y -1\n1300 Y 1\n1400 Y 1\n\n";
  auto at_y = [&](const char* y) {
    std::string text = scan_text;
    for (std::size_t at; (at = text.find('Y')) != std::string::npos;) text.replace(at, 1, y);
    return text;
  };
  EXPECT_EQ(rods_of(at_y("2000") + at_y("2677"), 0.5),
            ".1 g 338.500000 w 100 0 950 2000 v\n"
            "100 0 1350 2000 v\n"
            "\n"
            "100 0 950 2677 v\n"
            "100 0 1350 2677 v\n");
}

TEST_F(MapTest, CompactFormFactorsTheSharedEnding) {
  settings.try_reduce_size = true;
  const std::string body =
      map_of(scan({0, 1, 2, 3, 4}, 0, {5, 5, 5, 7, 7}) + scan({0, 1, 2, 3, 4}, 1, {5, 5, 5, 7, 7}));
  EXPECT_EQ(body,
            "/x {6074 N 0 4769 V 6777 0 V 0 -4769 f} D\n"
            ".5 g 9019 x\n"
            "15796 x\n"
            ".6 g 22573 x\n"
            "\n"
            ".7 g 29350 6074 N 0 4769 V 6776 0 V 0 -4769 f\n");
}

}  // namespace
}  // namespace quorix
