// Tick sets, the tick and grid procedures, minor ticks and grid calls of both axes.
#include "render/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "config/config.h"
#include "render/layout.h"
#include "render/layout_of.h"
#include "test_util.h"

namespace quorix {
namespace {

// On the default page with the ranges 0..10: graph edges left 9019, right 76788, bottom 6074,
// top 53763; tick length 1154, minor ticks 577; fonts 1636 (4500) and 1091 (3000); one data unit
// is 6776.93 page units along x and 4768.94 along y.

// The labels of the x ticks, in order, separated by blanks.
std::string x_labels(const std::string& document) {
  // Reads the captured text line by line. Only lines that hold " R (" and end in ") CshowTopAlign"
  // are x tick labels; procedure headers and grid code are skipped.
  std::istringstream lines(document);
  std::string line;
  std::string labels;
  const std::string end = ") CshowTopAlign";
  while (std::getline(lines, line)) {
    const std::size_t open = line.find(" R (");
    if (open == std::string::npos || !line.ends_with(end)) continue;
    if (!labels.empty()) labels += ' ';
    // The label starts four characters after " R (" and stops before the closing text, so "9019
    // 6074 M 0 -1154 V 0 -1154 R (10) CshowTopAlign" gives "10". Labels are joined by one blank
    // with none before the first, so an axis without ticks gives the empty string.
    labels += line.substr(open + 4, line.size() - end.size() - open - 4);
  }
  return labels;
}

// The document part of one axis for `config`.
std::string x_axis_of(const Config& config) {
  // Builds the page layout from the whole configuration, then captures exactly what write_x_axis
  // writes from the axis settings, so each test can compare document text.
  const Layout layout = test::layout_of(config);
  test::DocumentCapture document;
  write_x_axis(document.writer(), config.axes, layout);
  return document.text();
}

// Same as x_axis_of, but for write_y_axis. Its tick lines run along the left edge and its grid
// lines run across the graph.
std::string y_axis_of(const Config& config) {
  const Layout layout = test::layout_of(config);
  test::DocumentCapture document;
  write_y_axis(document.writer(), config.axes, layout);
  return document.text();
}

// One row of the automatic table: the first tick, step and tick count expected for a range when no
// user ticks are set.
struct AutomaticCase {
  Range range;
  double first;  // the first tick
  double step;
  int count;     // ticks in all
};

// Lets gtest name a failing row by its range instead of dumping its bytes.
void PrintTo(const AutomaticCase& c, std::ostream* out) {
  *out << c.range.from << " .. " << c.range.to;
}

// Steps of 1, 2 or 5 times a power of ten, so that the range falls into about nine steps; the
// ticks are the multiples of the step inside the range.
const AutomaticCase automatic_cases[] = {
    {{0, 0.18}, 0, 0.02, 10},
    {{0, 1}, 0, 0.1, 11},
    {{0, 10}, 0, 1, 11},
    {{-5, 5}, -5, 1, 11},
    {{0, 7}, 0, 1, 8},
    {{0, 9.5}, 0, 1, 10},
    {{0, 20}, 0, 2, 11},
    {{0, 30}, 0, 5, 7},
    {{0, 40}, 0, 5, 9},
    {{0, 54}, 0, 5, 11},
    {{0, 50}, 0, 5, 11},
    {{0, 70}, 0, 10, 8},
    {{0, 90}, 0, 10, 10},
    {{3, 1000}, 100, 100, 10},
    {{-0.37, 0.52}, -0.3, 0.1, 9},
    {{0, 0.63}, 0, 0.1, 7},
    {{0, 1.8}, 0, 0.2, 10},
    {{0, 0.045}, 0, 0.005, 10},
    {{0, 0.001}, 0, 0.0001, 11},
    {{0.001, 0.002}, 0.001, 0.0001, 11},
    {{-0.0018, 0}, -0.0018, 0.0002, 10},
    {{1e-3, 1e-3 + 4.5e-6}, 1e-3, 5e-7, 10},
    {{0, 2e6}, 0, 2e5, 11},
    {{0, 5e8}, 0, 5e7, 11},
    {{-1e9, 1e9}, -1e9, 2e8, 11},
    {{1e12, 1e12 + 1.8e10}, 1e12, 2e9, 10},
    {{0, 1e300}, 0, 1e299, 11},
};

class AutomaticTicks : public testing::TestWithParam<AutomaticCase> {};

TEST_P(AutomaticTicks, StepOneTwoOrFiveTimesAPowerOfTen) {
  const AutomaticCase& c = GetParam();
  // An empty UserTicks leaves the choice to the automatic rule. Take the row {3, 1000}: a step of
  // 100 gives about ten steps. The first multiple of 100 inside the range is 100 and the last is
  // 1000, so there are ten ticks.
  const TickSet ticks = choose_ticks(c.range, UserTicks{});
  ASSERT_TRUE(ticks.drawable);
  // The tolerance scales with the step, so rows with steps from 5e-7 up to 1e299 are all held to
  // one part in 10^9.
  const double tolerance = c.step * 1e-9;
  EXPECT_NEAR(ticks.step, c.step, tolerance);
  EXPECT_NEAR(ticks.from, c.first, tolerance);
  // The final tick follows from the row as first + (count − 1) · step. For the range 0..54 this is
  // 0 + 10 · 5 = 50, since 55 lies outside.
  const double last = c.first + (c.count - 1) * c.step;
  EXPECT_NEAR(ticks.to, last, tolerance);
  // The last tick is drawn and the one after it is not.
  EXPECT_GE(ticks.last, last);
  // ticks.last is the bound a drawing loop stops at. It is at least the final tick, so rounding
  // cannot drop that tick, and less than half a step past it, so no extra tick appears.
  EXPECT_LT(ticks.last, last + c.step / 2);
}

INSTANTIATE_TEST_SUITE_P(Table, AutomaticTicks, testing::ValuesIn(automatic_cases));

// A row for which choose_ticks must report the axis as not drawable; what names the row in failure
// output.
struct NoTicksCase {
  const char* what;
  Range range;
  UserTicks user;
};

void PrintTo(const NoTicksCase& c, std::ostream* out) { *out << c.what; }

// Each row is unusable in its own way. Besides the empty and reversed ranges, the wide range is
// 3.4e308 across, more than the largest double. The user rows have ticks switched on with no
// range, a start past the end (5 > 3), a step of 0 over the empty range 5..5, or a step of 1e-9
// that would put 10^10 ticks into 0..10.
const NoTicksCase no_ticks_cases[] = {
    {"empty range", {5, 5}, {}},
    {"reversed range", {10, 0}, {}},
    {"range too wide for a real", {-1.7e308, 1.7e308}, {}},
    {"user ticks on but none given", {0, 10}, {true, std::nullopt}},
    {"user ticks reversed", {0, 10}, {true, TickRange{5, 1, 3}}},
    {"user range empty, automatic step", {0, 10}, {true, TickRange{5, 0, 5}}},
    {"user step tiny against the range", {0, 10}, {true, TickRange{0, 1e-9, 10}}},
};

class NoTicks : public testing::TestWithParam<NoTicksCase> {};

TEST_P(NoTicks, LeaveTheAxisWithout) {
  const NoTicksCase& c = GetParam();
  // Only drawable is checked; nothing else in a non-drawable set is relied on.
  EXPECT_FALSE(choose_ticks(c.range, c.user).drawable);
}

INSTANTIATE_TEST_SUITE_P(Table, NoTicks, testing::ValuesIn(no_ticks_cases));

TEST(ChooseTicks, KeepsUserTicksInsideTheRange) {
  // User ticks from 2.5 by 1.5 to 20 on the range 0..10. from, step and to are kept as given; only
  // last is cut back to the range.
  const TickSet ticks = choose_ticks({0, 10}, UserTicks{true, TickRange{2.5, 1.5, 20}});
  EXPECT_TRUE(ticks.drawable);
  EXPECT_EQ(ticks.from, 2.5);
  EXPECT_EQ(ticks.step, 1.5);
  EXPECT_EQ(ticks.to, 20);
  // 2.5 + 5 · 1.5 = 10 is the final tick inside the range, so last stops there, not at 20.
  EXPECT_NEAR(ticks.last, 10, 1e-5);  // none beyond the range
}

TEST(ChooseTicks, GivesUpUserTicksThatStartBeforeTheRange) {
  // They then start at the range's start, moved onto a multiple of the step.
  const TickSet ticks = choose_ticks({0.5, 10}, UserTicks{true, TickRange{-2, 1.5, 20}});
  EXPECT_TRUE(ticks.drawable);
  // 1.5 is the first multiple of the step at or above 0.5. The end 20 is not a multiple, so it
  // drops to 19.5, thirteen steps.
  EXPECT_EQ(ticks.from, 1.5);
  EXPECT_EQ(ticks.step, 1.5);
  EXPECT_EQ(ticks.to, 19.5);
  EXPECT_NEAR(ticks.last, 10, 1e-5);
}

TEST(ChooseTicks, TakesAnAutomaticStepForTheUsersRange) {
  // A step of 0 with a usable user range asks for an automatic step over that range alone.
  const TickSet ticks = choose_ticks({0, 10}, UserTicks{true, TickRange{2.5, 0, 7}});
  EXPECT_TRUE(ticks.drawable);
  EXPECT_EQ(ticks.from, 2.5);
  // The user range 2.5..7 is 4.5 wide. Aiming at about nine steps, the 1-2-5 rule picks 0.5, which
  // gives the ten labels listed for this case in tick_cases.
  EXPECT_NEAR(ticks.step, 0.5, 1e-12);
  EXPECT_EQ(ticks.to, 7);
}

// One row of the label test: the x range, the user tick settings, and the expected labels joined
// by blanks.
struct TickCase {
  const char* what;
  Range range_x;
  UserTicks user;
  const char* labels;  // empty: the axis has no ticks
};

void PrintTo(const TickCase& c, std::ostream* out) { *out << c.what; }

// The unusable user rows are repeated here so that the written document is checked as well as the
// tick set. The row "user ticks before the range" on 0..10 starts at 0, which is already a
// multiple of 1.5, so its labels run 0, 1.5, … 9. From 1e6 on, "six digits" labels take exponent
// form.
const TickCase tick_cases[] = {
    {"0..10", {0, 10}, {}, "0 1 2 3 4 5 6 7 8 9 10"},
    {"0..1", {0, 1}, {}, "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1"},
    {"0..0.18", {0, 0.18}, {}, "0 0.02 0.04 0.06 0.08 0.1 0.12 0.14 0.16 0.18"},
    {"0..50", {0, 50}, {}, "0 5 10 15 20 25 30 35 40 45 50"},
    {"0..30", {0, 30}, {}, "0 5 10 15 20 25 30"},
    {"0..20", {0, 20}, {}, "0 2 4 6 8 10 12 14 16 18 20"},
    {"0..70", {0, 70}, {}, "0 10 20 30 40 50 60 70"},
    {"zero inside", {-0.37, 0.52}, {}, "-0.3 -0.2 -0.1 0 0.1 0.2 0.3 0.4 0.5"},
    {"first tick after the start", {3, 1000}, {}, "100 200 300 400 500 600 700 800 900 1000"},
    {"last tick before the end", {0, 9.5}, {}, "0 1 2 3 4 5 6 7 8 9"},
    {"six digits", {0, 2e6}, {},
     "0 200000 400000 600000 800000 1e+06 1.2e+06 1.4e+06 1.6e+06 1.8e+06 2e+06"},
    {"user range, automatic step", {0, 10}, {true, TickRange{2.5, 0, 7}},
     "2.5 3 3.5 4 4.5 5 5.5 6 6.5 7"},
    {"user ticks cut at the range's end", {0, 10}, {true, TickRange{2.5, 1.5, 20}},
     "2.5 4 5.5 7 8.5 10"},
    {"user ticks through zero", {-0.37, 0.52}, {true, TickRange{-0.3, 0.1, 0.5}},
     "-0.3 -0.2 -0.1 0 0.1 0.2 0.3 0.4 0.5"},
    {"user ticks before the range", {0, 10}, {true, TickRange{-2, 1.5, 20}},
     "0 1.5 3 4.5 6 7.5 9"},
    {"user ticks on but none given", {0, 10}, {true, std::nullopt}, ""},
    {"user ticks reversed", {0, 10}, {true, TickRange{5, 1, 3}}, ""},
    {"user range empty, automatic step", {0, 10}, {true, TickRange{5, 0, 5}}, ""},
    {"user step tiny against the range", {0, 10}, {true, TickRange{0, 1e-9, 10}}, ""},
};

class TickLabels : public testing::TestWithParam<TickCase> {};

// Only the x axis is set up: its range comes from config.scales.ranges and its user ticks from
// config.axes.
TEST_P(TickLabels, FollowTheTickSet) {
  const TickCase& c = GetParam();
  Config config;
  config.scales.ranges.x = c.range_x;
  config.axes.ticks_x = c.user;
  const std::string text = x_axis_of(config);
  EXPECT_EQ(x_labels(text), c.labels);
  // An empty expected label list means the axis has no ticks. The whole output must then be the
  // two procedures defined empty, so calling TicsX or MakeGridX draws nothing.
  if (*c.labels == '\0') {
    EXPECT_EQ(text, "/TicsX {} def\n/MakeGridX {} def\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TickLabels, testing::ValuesIn(tick_cases));

// With the same decimals, every label of an axis has as many as its finest one needs; labels
// with an exponent keep "%g"'s form.
const TickCase same_decimal_cases[] = {
    {"whole numbers", {0, 10}, {}, "0 1 2 3 4 5 6 7 8 9 10"},
    {"tenths", {0, 1}, {}, "0.0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0"},
    {"hundredths", {0, 0.18}, {}, "0.00 0.02 0.04 0.06 0.08 0.10 0.12 0.14 0.16 0.18"},
    {"zero inside", {-0.37, 0.52}, {}, "-0.3 -0.2 -0.1 0.0 0.1 0.2 0.3 0.4 0.5"},
    {"finest label last", {48, 50}, {true, TickRange{48.8, 0.2, 49.2}}, "48.8 49.0 49.2"},
    {"user ticks", {0, 10}, {true, TickRange{2.5, 1.5, 20}}, "2.5 4.0 5.5 7.0 8.5 10.0"},
    {"exponents", {0, 2e6}, {},
     "0 200000 400000 600000 800000 1e+06 1.2e+06 1.4e+06 1.6e+06 1.8e+06 2e+06"},
};

class SameDecimalLabels : public testing::TestWithParam<TickCase> {};

TEST_P(SameDecimalLabels, HaveTheFinestLabelsDecimalsOnBothAxes) {
  const TickCase& c = GetParam();
  Config config;
  // same_decimals is a single switch for both axes, so it is set once and then checked on x and on
  // y.
  config.axes.same_decimals = true;
  config.scales.ranges.x = c.range_x;
  config.axes.ticks_x = c.user;
  // Take the row "finest label last": 49 alone needs no decimals, but 48.8 and 49.2 need one, so
  // it is written 49.0. The finest label comes last here, so the decimals must be found before any
  // label is written.
  EXPECT_EQ(x_labels(x_axis_of(config)), c.labels);
  // The y axis writes its labels on a path of its own.
  config.scales.ranges.y = c.range_x;
  config.axes.ticks_y = c.user;
  std::string y_labels;
  std::istringstream lines(y_axis_of(config));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find(" R (");
    // A y label ends in ") RshowMidAlign" or ") RotateCshow" depending on its direction, so the
    // label is cut at the last ") " in the line. Lines where that text comes before " R (" are
    // skipped.
    const std::size_t close = line.rfind(") ");
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    y_labels += (y_labels.empty() ? "" : " ") + line.substr(open + 4, close - open - 4);
  }
  EXPECT_EQ(y_labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(Table, SameDecimalLabels, testing::ValuesIn(same_decimal_cases));

TEST(Axes, WritesTheXTickGridAndMinorTickProcedures) {
  // With the default range 0..10, tick k lies at 9019 + k · 6776.93, rounded: 15796 for k = 1.
  // Each tick goes 1154 down from the bottom edge 6074, and its label moves 1154 further down.
  // GridStartPosMain 2242 is 9019 − 6776.93, one step left of the edge, because DrawGridX moves a
  // GridStep (6776, the whole part) before each line. GridLineLen 47689 is the graph height 53763
  // − 6074. The minor-tick lines stay behind "%", as in the none row of minor_cases.
  EXPECT_EQ(x_axis_of(Config{}),
            "/TicsX {\t\t% define ticks on x axis\n"
            "0 G 5 qxlinewidth w /Helvetica findfont 1636 ScaleFont setfont \n"
            "/Helvetica findfont 1091 ScaleFont setfont \n"
            "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n"
            "15796 6074 M 0 -1154 V 0 -1154 R (1) CshowTopAlign\n"
            "22573 6074 M 0 -1154 V 0 -1154 R (2) CshowTopAlign\n"
            "29350 6074 M 0 -1154 V 0 -1154 R (3) CshowTopAlign\n"
            "36126 6074 M 0 -1154 V 0 -1154 R (4) CshowTopAlign\n"
            "42903 6074 M 0 -1154 V 0 -1154 R (5) CshowTopAlign\n"
            "49680 6074 M 0 -1154 V 0 -1154 R (6) CshowTopAlign\n"
            "56457 6074 M 0 -1154 V 0 -1154 R (7) CshowTopAlign\n"
            "63234 6074 M 0 -1154 V 0 -1154 R (8) CshowTopAlign\n"
            "70011 6074 M 0 -1154 V 0 -1154 R (9) CshowTopAlign\n"
            "76788 6074 M 0 -1154 V 0 -1154 R (10) CshowTopAlign\n"
            "stroke} def\n"
            "/DrawGridX {\t\t\t\t\t\t\t% define grid x\n"
            "gsave qxlinewidth w 0 G\n"
            "GridStartPosMain GridStartPos M /ii 0 def % nb of grid lines, counter\n"
            "{GridStep 0 R gsave 0 GridLineLen V stroke grestore\n"
            "/ii ii 1 add def ii imax gt {exit} if } loop\n"
            "grestore } def % end of grid x\n"
            "/MakeGridX { /GridStartPos 6074 def/GridStartPosMain 2242\n"
            "def /GridLineLen 47689 def /GridStep 6776 def /imax 10 def DrawGridX } def\n"
            "/GridStartPosMain 2242 def /GridStep 6776 def /imax 10 def\t% minor ticks x\n"
            "%/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
            "%/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n");
}

// One row of minor-tick settings: where the minor ticks go, whether ticks point out of the graph,
// the expected start of the tick list, and the expected closing lines.
struct MinorCase {
  MinorTicks where;
  bool ticks_out;
  const char* first_tick;  // the first tick, its mirror if any, and the start of the second
  const char* minor_lines;
};

void PrintTo(const MinorCase& c, std::ostream* out) {
  *out << static_cast<int>(c.where) << (c.ticks_out ? " out" : " in");
}

// With both_edges, a mirrored tick on the top edge 53763 follows each tick. With ticks pointing in
// (last row), a tick goes 1154 up into the graph and the label moves 2308 down, ending 1154 below
// the edge just as with outward ticks. The minor lengths ±577 flip sign the same way. A line for
// an edge that is not drawn stays in the document behind "%".
const MinorCase minor_cases[] = {
    {MinorTicks::none, true, "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n15796 6074 M ",
     "%/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
     "%/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n"},
    {MinorTicks::axis_edge, true,
     "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n15796 6074 M ",
     "/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
     "%/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n"},
    {MinorTicks::both_edges, true,
     "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n\t9019 53763 M 0 1154 V\n15796 6074 M ",
     "/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
     "/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n"},
    {MinorTicks::both_edges, false,
     "9019 6074 M 0 1154 V 0 -2308 R (0) CshowTopAlign\n\t9019 53763 M 0 -1154 V\n15796 6074 M ",
     "/GridStartPos 6074 def /GridLineLen 577 def DrawGridX\t\t% down\n"
     "/GridStartPos 53763 def /GridLineLen -577 def DrawGridX\t\t% up\n"},
};

class MinorTickLines : public testing::TestWithParam<MinorCase> {};

TEST_P(MinorTickLines, FollowWhereAndDirection) {
  const MinorCase& c = GetParam();
  Config config;
  config.axes.minor_x = c.where;
  config.axes.ticks_out = c.ticks_out;
  const std::string text = x_axis_of(config);
  // first_tick also holds the start of the second tick, so the mirrored line must come directly
  // after the first tick rather than anywhere in the text.
  EXPECT_NE(text.find(c.first_tick), std::string::npos) << text;
  // The minor-tick lines are the last thing written, so they are matched at the end of the text.
  EXPECT_TRUE(text.ends_with(c.minor_lines)) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, MinorTickLines, testing::ValuesIn(minor_cases));

TEST(Axes, SplitsGridAndMinorTicksByTheMinorFrequency) {
  Config config;
  // A minor frequency of 2 splits each tick interval in two. 6776.93 / 2 gives the step 3388 with
  // 20 lines, and the start 5630 is 9019 − 3388.47. The major grid keeps 2242, 6776 and 10.
  config.axes.minor_x_freq = 2;
  // Major grid: the grid stays on the ticks, the minor ticks halve the step.
  EXPECT_NE(x_axis_of(config).find("/GridStartPosMain 2242\ndef /GridLineLen 47689 def "
                                   "/GridStep 6776 def /imax 10 def DrawGridX } def\n"
                                   "/GridStartPosMain 5630 def /GridStep 3388 def /imax 20 def"),
            std::string::npos);
  // Without the major grid, the grid itself takes the minor spacing, so MakeGridX now uses 5630,
  // 3388 and 20.
  config.axes.major_grid_x = false;
  EXPECT_NE(x_axis_of(config).find("/GridStartPosMain 5630\ndef /GridLineLen 47689 def "
                                   "/GridStep 3388 def /imax 20 def DrawGridX } def\n"),
            std::string::npos);
}

TEST(Axes, LeavesOutMinorTicksWithoutAUsableFrequency) {
  const std::string major_grid =
      "/MakeGridX { /GridStartPos 6074 def/GridStartPosMain 2242\n"
      "def /GridLineLen 47689 def /GridStep 6776 def /imax 10 def DrawGridX } def\n";
  Config config;
  config.axes.major_grid_x = false;
  // both_edges is set so that the minor lines would show if any were written.
  config.axes.minor_x = MinorTicks::both_edges;
  // For a frequency of 0, negative, 1e9, infinite or NaN, the text must end right after MakeGridX
  // with the major spacing: the minor-tick lines are left out altogether, not just commented out.
  for (double freq : {0.0, -2.0, 1e9, std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()}) {
    // The same config is reused each round, so only the frequency changes between rounds.
    config.axes.minor_x_freq = freq;
    EXPECT_TRUE(x_axis_of(config).ends_with(major_grid)) << freq;
  }
}

TEST(Axes, WritesTheYTwin) {
  Config config;
  // On y, tick k lies at 6074 + k · 4768.94, which is 10843 for k = 1. Ticks go 1154 left from the
  // left edge 9019, and with both_edges a mirror goes right from 76788.
  config.axes.minor_y = MinorTicks::both_edges;
  // Horizontal y labels are written with RshowMidAlign.
  config.axes.vertical_y_labels = false;
  const std::string text = y_axis_of(config);
  EXPECT_TRUE(
      text.starts_with("/TicsY {\t\t% define ticks on y axis\n"
                       "0 G 5 qxlinewidth w /Helvetica findfont 1636 ScaleFont setfont \n"
                       "/Helvetica findfont 1091 ScaleFont setfont \n"
                       "9019 6074 M -1154 0 V -1154 0 R (0) RshowMidAlign\n"
                       "\t76788 6074 M 1154 0 V\n"
                       "9019 10843 M -1154 0 V -1154 0 R (1) RshowMidAlign\n"))
      << text;
  // GridLineLen 67769 is the graph width 76788 − 9019, and GridStartPosMain 1305 is 6074 −
  // 4768.94. The minor lines are written live on both the left and right edges.
  EXPECT_TRUE(
      text.ends_with("9019 53763 M -1154 0 V -1154 0 R (10) RshowMidAlign\n"
                     "\t76788 53763 M 1154 0 V\n"
                     "stroke} def\n"
                     "/DrawGridY {\t\t\t\t\t\t\t% define grid y\n"
                     "gsave qxlinewidth w 0 G\n"
                     "GridStartPos GridStartPosMain M /ii 0 def % nb of grid lines, counter\n"
                     "{0 GridStep R gsave GridLineLen 0 V stroke grestore\n"
                     "/ii ii 1 add def ii imax gt {exit} if } loop\n"
                     "grestore } def % end of grid y\n"
                     "/MakeGridY {/GridStartPos 9019 def/GridStartPosMain 1305\n"
                     "def /GridLineLen 67769 def /GridStep 4768 def /imax 10 def DrawGridY } def\n"
                     "/GridStartPosMain 1305 def /GridStep 4768 def /imax 10 def\t% minor ticks y\n"
                     "/GridStartPos 9019 def /GridLineLen -577 def DrawGridY\t\t% left\n"
                     "/GridStartPos 76788 def /GridLineLen 577 def DrawGridY\t\t% right\n"))
      << text;
  // Vertical labels are centred on their tick.
  config.axes.vertical_y_labels = true;
  // Vertical labels sit at the same place but are written with RotateCshow.
  EXPECT_NE(y_axis_of(config).find("9019 10843 M -1154 0 V -1154 0 R (1) RotateCshow\n"),
            std::string::npos);
}

TEST(Axes, GivesAYAxisWithoutTicksEmptyProcedures) {
  Config config;
  // The reversed user ticks 5..3 are unusable, so the y axis falls back to its two empty
  // procedures, just as x does.
  config.axes.ticks_y = UserTicks{true, TickRange{5, 1, 3}};
  EXPECT_EQ(y_axis_of(config), "/TicsY {} def\n/MakeGridY {} def\n");
}

// One row for write_grid_calls: when each axis's grid is drawn, which phase is being written, and
// the exact text expected.
struct GridCallCase {
  GridTime grid_x;
  GridTime grid_y;
  GridTime phase;
  const char* calls;
};

void PrintTo(const GridCallCase& c, std::ostream* out) {
  *out << static_cast<int>(c.grid_x) << static_cast<int>(c.grid_y) << " at "
       << static_cast<int>(c.phase);
}

// A call is written live only when its axis's GridTime equals the phase being written; otherwise
// it follows "% ". never matches no phase, so with never both calls stay commented out in either
// phase.
const GridCallCase grid_call_cases[] = {
    {GridTime::before_map, GridTime::after_map, GridTime::before_map,
     "MakeGridX\t\t\t\t\t\t\t% draw grid X\n% MakeGridY\t\t\t\t\t\t\t% draw grid Y\n"},
    {GridTime::before_map, GridTime::after_map, GridTime::after_map,
     "% MakeGridX\t\t\t\t\t\t\t% draw grid X\nMakeGridY\t\t\t\t\t\t\t% draw grid Y\n"},
    {GridTime::never, GridTime::never, GridTime::before_map,
     "% MakeGridX\t\t\t\t\t\t\t% draw grid X\n% MakeGridY\t\t\t\t\t\t\t% draw grid Y\n"},
    {GridTime::never, GridTime::never, GridTime::after_map,
     "% MakeGridX\t\t\t\t\t\t\t% draw grid X\n% MakeGridY\t\t\t\t\t\t\t% draw grid Y\n"},
    {GridTime::after_map, GridTime::after_map, GridTime::after_map,
     "MakeGridX\t\t\t\t\t\t\t% draw grid X\nMakeGridY\t\t\t\t\t\t\t% draw grid Y\n"},
};

class GridCalls : public testing::TestWithParam<GridCallCase> {};

TEST_P(GridCalls, AreActiveInTheirPhase) {
  const GridCallCase& c = GetParam();
  Config config;
  config.axes.grid_x = c.grid_x;
  config.axes.grid_y = c.grid_y;
  test::DocumentCapture document;
  // write_grid_calls needs only the axis settings and the phase, not a layout.
  write_grid_calls(document.writer(), config.axes, c.phase);
  EXPECT_EQ(document.text(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(Table, GridCalls, testing::ValuesIn(grid_call_cases));

}  // namespace
}  // namespace quorix
