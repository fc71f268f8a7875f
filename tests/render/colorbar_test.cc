// The colour bar's ticks (values, places and labels) and its place on the page.
#include "render/colorbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/option_values.h"
#include "render/layout_of.h"

namespace quorix {
namespace {

// One row: the z range ends in the order given, log_z, the expected labels from low to high, and
// optionally the places as fractions 0..1 along the bar.
struct TickCase {
  const char* name;
  double from;
  double to;
  bool log_z;
  std::vector<std::string> labels;  ///< From the low value to the high one.
  std::vector<double> places;       ///< Empty: not checked.
};

// A place is the fraction along the bar from the first value given. In EndsBetweenTicks, −2 lies
// at (−2 + 3) / 10 = 0.1. Reversed starts at 10, so tick 0 lies at 1. Logarithmic places are
// log10(value / from) / log10(to / from), so 6 in 2..8 gives log10 3 / log10 4 = 0.79248.
// Non-finite ranges and non-positive logarithmic ranges give no ticks; a single value gives one
// tick at 0.5.
const TickCase tick_cases[] = {
    {"UnitRange", 0, 1, false, {"0", "0.2", "0.4", "0.6", "0.8", "1"}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
    {"HalfSteps", 0, 1.5, false, {"0", "0.5", "1", "1.5"}, {0, 1 / 3.0, 2 / 3.0, 1}},
    {"TwentiethSteps", 0, 0.2, false, {"0", "0.05", "0.1", "0.15", "0.2"}, {}},
    {"TenthSteps", 0, 0.3, false, {"0", "0.1", "0.2", "0.3"}, {}},
    {"EndsBetweenTicks", -3, 7, false, {"-2", "0", "2", "4", "6"}, {0.1, 0.3, 0.5, 0.7, 0.9}},
    {"Negative", -7.5, -2.5, false, {"-7", "-6", "-5", "-4", "-3"}, {}},
    {"Thousands", 0, 7000, false, {"0", "2000", "4000", "6000"}, {}},
    {"HundredThousandStaysPlain", 0, 1e5, false,
     {"0", "20000", "40000", "60000", "80000", "100000"}, {}},
    {"Millions", 1e6, 5e6, false, {"1e+06", "2e+06", "3e+06", "4e+06", "5e+06"}, {}},
    {"MillionsWithHalves", 0, 2e6, false,
     {"0", "500000", "1000000", "1500000", "2000000"}, {}},
    {"NearAMillion", 999999, 1000003, false,
     {"999999", "1000000", "1000001", "1000002", "1000003"}, {}},
    {"Tiny", 0, 1e-6, false, {"0", "2e-07", "4e-07", "6e-07", "8e-07", "1e-06"}, {}},
    {"TinyAroundZero", -1e-12, 3e-12, false, {"-1e-12", "0", "1e-12", "2e-12", "3e-12"}, {}},
    {"SmallButPlain", 0.001234, 0.001236, false,
     {"0.001234", "0.0012345", "0.001235", "0.0012355", "0.001236"}, {}},
    {"Huge", 1e300, 1e301, false, {"2e+300", "4e+300", "6e+300", "8e+300", "1e+301"}, {}},
    {"SingleValue", 5, 5, false, {"5"}, {0.5}},
    {"Reversed", 10, 0, false, {"0", "2", "4", "6", "8", "10"}, {1, 0.8, 0.6, 0.4, 0.2, 0}},
    {"NotFinite", 0, 1.0 / 0.0, false, {}, {}},
    {"LogOneDecade", 1, 10, true, {"1", "2", "5", "10"}, {0, 0.30103, 0.69897, 1}},
    {"LogTwoDecades", 1, 100, true, {"1", "2", "5", "10", "20", "50", "100"}, {}},
    {"LogSixDecades", 1e-3, 1e3, true, {"0.001", "0.01", "0.1", "1", "10", "100", "1000"},
     {0, 1 / 6.0, 2 / 6.0, 0.5, 4 / 6.0, 5 / 6.0, 1}},
    {"LogSixDecadesUp", 1, 1e6, true,
     {"1", "10", "100", "1000", "10000", "100000", "1e+06"}, {}},
    {"LogTinyDecade", 1e-5, 1e-4, true, {"1e-05", "2e-05", "5e-05", "0.0001"}, {}},
    {"LogFortyDecadesEveryFifth", 1e-20, 1e20, true,
     {"1e-20", "1e-15", "1e-10", "1e-05", "1", "100000", "1e+10", "1e+15", "1e+20"}, {}},
    {"LogLessThanADecade", 2, 8, true, {"2", "4", "6", "8"}, {0, 0.5, 0.79248, 1}},
    {"LogNotPositive", 0, 10, true, {}, {}},
    // Ranges that do not begin at a power of ten: each tick at log10(value / from) / log10(to /
    // from) along the bar.
    {"LogFromThree", 3, 3000, true, {"5", "10", "20", "50", "100", "200", "500", "1000", "2000"},
     {0.07395, 0.17429, 0.27464, 0.40728, 0.50763, 0.60797, 0.74062, 0.84096, 0.94130}},
    {"LogAcrossOne", 0.3, 700, true,
     {"0.5", "1", "2", "5", "10", "20", "50", "100", "200", "500"},
     {0.06587, 0.15525, 0.24463, 0.36278, 0.45216, 0.54154, 0.65970, 0.74908, 0.83846, 0.95661}},
    {"LogEightDecadesFromSeven", 7, 7e8, true,
     {"10", "100", "1000", "10000", "100000", "1e+06", "1e+07", "1e+08"},
     {0.01936, 0.14436, 0.26936, 0.39436, 0.51936, 0.64436, 0.76936, 0.89436}},
    {"LogLinearTicksFromTwoAndAHalf", 2.5, 40, true, {"10", "20", "30", "40"},
     {0.5, 0.75, 0.89624, 1}},
};

class ColorbarTickChoice : public testing::TestWithParam<TickCase> {};

TEST_P(ColorbarTickChoice, GivesLabelsAndPlaces) {
  const TickCase& c = GetParam();
  // Gets the two range ends in the order given, so a reversed range reaches choose_colorbar_ticks
  // unchanged.
  const ColorbarTicks ticks = choose_colorbar_ticks(c.from, c.to, c.log_z);
  std::vector<std::string> labels;
  for (const ColorbarTick& t : ticks.ticks) labels.push_back(t.label);
  EXPECT_EQ(labels, c.labels);
  // Rows with no places check only the labels.
  if (c.places.empty()) return;
  // Asserted first, so the loop below cannot index past the end of ticks.ticks.
  ASSERT_EQ(ticks.ticks.size(), c.places.size());
  for (std::size_t i = 0; i < c.places.size(); ++i)
    EXPECT_NEAR(ticks.ticks[i].place, c.places[i], 1e-5) << labels[i];
}

INSTANTIATE_TEST_SUITE_P(Table, ColorbarTickChoice, testing::ValuesIn(tick_cases),
                         [](const testing::TestParamInfo<TickCase>& row) {
                           return std::string(row.param.name);
                         });

// Every tick's value is the number its label reads: no 0.30000000000000004 behind "0.3".
TEST(ColorbarTickChoice, ValuesAreTheirLabels) {
  // stod reads each label back and the comparison is exact, so a value must be the very double its
  // label reads, 0.3 rather than 0.1 + 0.2.
  for (const TickCase& c : tick_cases)
    for (const ColorbarTick& t : choose_colorbar_ticks(c.from, c.to, c.log_z).ticks)
      EXPECT_EQ(t.value, std::stod(t.label)) << c.name;
}

// A named change applied to the default Config before the bar is placed. The lambdas capture
// nothing, so each converts to the plain function pointer.
struct PlaceCase {
  const char* name;
  void (*adjust)(Config& config);
};

// The rows push the bar toward the page's limits: other paper sizes, a graph filling 0.98 of the
// page, a graph shifted right or up off the top, font scales 3 and 20, long labels from
// 1000000..1000003, and a title.
const PlaceCase place_cases[] = {
    {"Default", [](Config&) {}},
    {"Portrait", [](Config& c) { c.page.paper = find_paper("a4"); }},
    {"Letter", [](Config& c) { c.page.paper = find_paper("letterl"); }},
    {"BigGraph",
     [](Config& c) {
       c.page.graph_size = {0.98, 0.98};
     }},
    {"ShiftedRight",
     [](Config& c) {
       c.page.graph_shift = {0.2, 0};
     }},
    {"ShiftedOffTheTop",
     [](Config& c) {
       c.page.graph_shift = {0, 0.7};
     }},
    {"LargeFonts", [](Config& c) { c.page.font_scale = 3; }},
    {"HugeFonts", [](Config& c) { c.page.font_scale = 20; }},
    {"LongLabels",
     [](Config& c) {
       c.scales.ranges.z = {1000000, 1000003};
     }},
    {"Titled", [](Config& c) { c.legend.colorbar_label = "Intensity (counts per second)"; }},
};

class ColorbarPlacement : public testing::TestWithParam<PlaceCase> {};

// The bar and everything it writes stay on the paper and its labels keep apart; where there is
// room, the bar lies to the right of the graph.
TEST_P(ColorbarPlacement, StaysOnThePaper) {
  Config config;
  config.legend.colorbar = true;
  // The colour bar is switched on before adjust, so each row changes only its own setting.
  GetParam().adjust(config);
  const Layout layout = test::layout_of(config);
  // The ticks are chosen from the same z range the layout was built from, and place_colorbar fits
  // the bar around them.
  const ColorbarTicks ticks = choose_colorbar_ticks(config.scales.ranges.z.from,
                                                    config.scales.ranges.z.to, config.scales.log_z);
  const ColorbarFrame frame = place_colorbar(config.legend, config.page.font_scale, layout, ticks);
  const BoundingBox& ink = frame.ink;
  EXPECT_GE(ink.x0, 0);
  EXPECT_GE(ink.y0, 0);
  EXPECT_LE(ink.x1, layout.paper.width);
  EXPECT_LE(ink.y1, layout.paper.height);
  // Even with huge fonts the bar must stay longer than a quarter of the paper height.
  EXPECT_GT(frame.length, 0.25 * layout.paper.height);
  // The document's bounding box holds the bar.
  const BoundingBox& box = layout.bounding_box;
  EXPECT_TRUE(box.x0 <= ink.x0 && box.y0 <= ink.y0 && ink.x1 <= box.x1 && ink.y1 <= box.y1);
  // label_font times font_scale gives the label height in page units. The gap between neighbouring
  // places times the bar length must be at least that, so labels cannot overlap.
  const double font = frame.label_font * config.page.font_scale;
  for (std::size_t i = 1; i < ticks.ticks.size(); ++i)
    EXPECT_GE((ticks.ticks[i].place - ticks.ticks[i - 1].place) * frame.length, font);
  // Whether the bar lies right of the graph is checked only when at least a fifth of the paper
  // width is free there and fonts are not enlarged.
  if (layout.right + 0.2 * layout.paper.width < layout.paper.width && config.page.font_scale <= 1) {
    EXPECT_GT(frame.left, layout.right);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ColorbarPlacement, testing::ValuesIn(place_cases),
                         [](const testing::TestParamInfo<PlaceCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace quorix
