// Tick sets, the tick and grid procedures, minor ticks and grid calls of both axes.
#include "render/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "config/config.h"
#include "test_util.h"

namespace quorix {
namespace {

// On the default page with the ranges 0..10: graph edges left 9019, right 76788, bottom 6074,
// top 53763; tick length 1154, minor ticks 577; fonts 1636 (4500) and 1091 (3000); one data unit
// is 6776.93 page units along x and 4768.94 along y.

// The labels of the x ticks, in order, separated by blanks.
std::string x_labels(const std::string& document) {
  std::istringstream lines(document);
  std::string line;
  std::string labels;
  const std::string end = ") CshowTopAlign";
  while (std::getline(lines, line)) {
    const std::size_t open = line.find(" R (");
    if (open == std::string::npos || !line.ends_with(end)) continue;
    if (!labels.empty()) labels += ' ';
    labels += line.substr(open + 4, line.size() - end.size() - open - 4);
  }
  return labels;
}

struct TickCase {
  const char* what;
  Range rangeX;
  bool user;
  TickRange user_ticks;
  const char* labels;  // empty: the axis has no ticks
  bool user_after;
};

const TickCase tick_cases[] = {
    {"0..10", {0, 10}, false, {}, "0 1 2 3 4 5 6 7 8 9 10", false},
    {"0..1", {0, 1}, false, {}, "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1", false},
    {"0..50", {0, 50}, false, {}, "0 5 10 15 20 25 30 35 40 45 50", false},
    {"0..30", {0, 30}, false, {}, "0 5 10 15 20 25 30", false},
    {"0..20", {0, 20}, false, {}, "0 2 4 6 8 10 12 14 16 18 20", false},
    {"0..70", {0, 70}, false, {}, "0 10 20 30 40 50 60 70", false},
    {"zero inside", {-0.37, 0.52}, false, {}, "-0.3 -0.2 -0.1 0 0.1 0.2 0.3 0.4 0.5", false},
    {"first tick after the start",
     {3, 1000},
     false,
     {},
     "100 200 300 400 500 600 700 800 900 1000",
     false},
    {"last tick before the end", {0, 9.5}, false, {}, "0 1 2 3 4 5 6 7 8 9", false},
    {"six digits",
     {0, 2e6},
     false,
     {},
     "0 200000 400000 600000 800000 1e+06 1.2e+06 1.4e+06 1.6e+06 1.8e+06 2e+06",
     false},
    {"user range, automatic step",
     {0, 10},
     true,
     {2.5, 0, 7},
     "2.5 3 3.5 4 4.5 5 5.5 6 6.5 7",
     true},
    {"user ticks cut at the range's end",
     {0, 10},
     true,
     {2.5, 1.5, 20},
     "2.5 4 5.5 7 8.5 10",
     true},
    {"user ticks through zero",
     {-0.37, 0.52},
     true,
     {-0.3, 0.1, 0.5},
     "-0.3 -0.2 -0.1 0 0.1 0.2 0.3 0.4 0.5",
     true},
    {"user ticks before the range", {0, 10}, true, {-2, 1.5, 20}, "0 1.5 3 4.5 6 7.5 9", false},
    {"user ticks reversed", {0, 10}, true, {5, 1, 3}, "", true},
    {"user range empty, automatic step", {0, 10}, true, {5, 0, 5}, "", true},
    {"user step tiny against the range", {0, 10}, true, {0, 1e-9, 10}, "", true},
    {"data range reversed", {10, 0}, false, {}, "", false},
};

class TickSet : public testing::TestWithParam<TickCase> {};

TEST_P(TickSet, GivesLabels) {
  const TickCase& c = GetParam();
  test::reset_globals();
  settings.rangeX = c.rangeX;
  settings.user_ticks_x = c.user;
  if (c.user) settings.ticks_x_range = c.user_ticks;
  test::derive_default_layout();
  test::DocumentCapture document;
  write_x_axis();
  EXPECT_EQ(x_labels(document.text()), c.labels) << c.what;
  EXPECT_EQ(settings.user_ticks_x, c.user_after) << c.what;
  if (*c.labels == '\0') {
    EXPECT_EQ(document.text(), "/TicsX {} def\n/MakeGridX {} def\n") << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TickSet, testing::ValuesIn(tick_cases));

class Axes : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    test::derive_default_layout();
  }
};

TEST_F(Axes, StoresTheTickSetDrawn) {
  settings.user_ticks_x = true;
  settings.ticks_x_range = {-2, 1.5, 20};
  settings.user_ticks_y = true;
  settings.ticks_y_range = {2.5, 0, 7};
  test::DocumentCapture document;
  write_x_axis();
  write_y_axis();
  // Abandoned user ticks start at the range and are moved onto multiples of the step.
  EXPECT_EQ(settings.ticks_x_range.from, 0);
  EXPECT_EQ(settings.ticks_x_range.step, 1.5);
  EXPECT_EQ(settings.ticks_x_range.to, 19.5);
  EXPECT_EQ(settings.ticks_y_range.from, 2.5);
  EXPECT_NEAR(settings.ticks_y_range.step, 0.5, 1e-12);
  EXPECT_EQ(settings.ticks_y_range.to, 7);
}

TEST_F(Axes, WritesTheXTickGridAndMinorTickProcedures) {
  test::DocumentCapture document;
  write_x_axis();
  EXPECT_EQ(document.text(),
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

struct MinorCase {
  int where;
  bool ticks_out;
  const char* first_tick;  // the first tick, its mirror if any, and the start of the second
  const char* minor_lines;
};

const MinorCase minor_cases[] = {
    {0, true, "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n15796 6074 M ",
     "%/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
     "%/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n"},
    {1, true, "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n15796 6074 M ",
     "/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
     "%/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n"},
    {2, true,
     "9019 6074 M 0 -1154 V 0 -1154 R (0) CshowTopAlign\n\t9019 53763 M 0 1154 V\n15796 6074 M ",
     "/GridStartPos 6074 def /GridLineLen -577 def DrawGridX\t\t% down\n"
     "/GridStartPos 53763 def /GridLineLen 577 def DrawGridX\t\t% up\n"},
    {2, false,
     "9019 6074 M 0 1154 V 0 -2308 R (0) CshowTopAlign\n\t9019 53763 M 0 -1154 V\n15796 6074 M ",
     "/GridStartPos 6074 def /GridLineLen 577 def DrawGridX\t\t% down\n"
     "/GridStartPos 53763 def /GridLineLen -577 def DrawGridX\t\t% up\n"},
};

class MinorTicks : public testing::TestWithParam<MinorCase> {};

TEST_P(MinorTicks, FollowWhereAndDirection) {
  const MinorCase& c = GetParam();
  test::reset_globals();
  settings.where_minorX = c.where;
  settings.ticks_out = c.ticks_out;
  test::derive_default_layout();
  test::DocumentCapture document;
  write_x_axis();
  const std::string& text = document.text();
  EXPECT_NE(text.find(c.first_tick), std::string::npos) << c.where << c.ticks_out;
  EXPECT_TRUE(text.ends_with(c.minor_lines)) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, MinorTicks, testing::ValuesIn(minor_cases));

TEST_F(Axes, SplitsGridAndMinorTicksByTheMinorFrequency) {
  settings.minor_x_freq = 2;
  {
    test::DocumentCapture document;
    write_x_axis();  // major grid: the grid stays on the ticks, the minor ticks halve the step
    EXPECT_NE(document.text().find("/GridStartPosMain 2242\ndef /GridLineLen 47689 def "
                                   "/GridStep 6776 def /imax 10 def DrawGridX } def\n"
                                   "/GridStartPosMain 5630 def /GridStep 3388 def /imax 20 def"),
              std::string::npos);
  }
  settings.major_gridX = false;
  test::DocumentCapture document;
  write_x_axis();
  EXPECT_NE(document.text().find("/GridStartPosMain 5630\ndef /GridLineLen 47689 def "
                                 "/GridStep 3388 def /imax 20 def DrawGridX } def\n"),
            std::string::npos);
}

TEST_F(Axes, LeavesOutMinorTicksWithoutAUsableFrequency) {
  const std::string major_grid =
      "/MakeGridX { /GridStartPos 6074 def/GridStartPosMain 2242\n"
      "def /GridLineLen 47689 def /GridStep 6776 def /imax 10 def DrawGridX } def\n";
  settings.major_gridX = false;
  settings.where_minorX = 2;
  for (double freq : {0.0, -2.0, 1e9, std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()}) {
    settings.minor_x_freq = freq;
    test::DocumentCapture document;
    write_x_axis();
    EXPECT_TRUE(document.text().ends_with(major_grid)) << freq;
  }
}

TEST_F(Axes, WritesTheYTwin) {
  settings.where_minorY = 2;
  settings.vertical_yticks_labels = false;
  test::DocumentCapture document;
  write_y_axis();
  const std::string& text = document.text();
  EXPECT_TRUE(
      text.starts_with("/TicsY {\t\t% define ticks on y axis\n"
                       "0 G 5 qxlinewidth w /Helvetica findfont 1636 ScaleFont setfont \n"
                       "/Helvetica findfont 1091 ScaleFont setfont \n"
                       "9019 6074 M -1154 0 V -1154 0 R (0) RshowMidAlign\n"
                       "\t76788 6074 M 1154 0 V\n"
                       "9019 10843 M -1154 0 V -1154 0 R (1) RshowMidAlign\n"))
      << text;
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
}

TEST_F(Axes, GivesAYAxisWithoutTicksEmptyProcedures) {
  settings.user_ticks_y = true;
  settings.ticks_y_range = {5, 1, 3};
  test::DocumentCapture document;
  write_y_axis();
  EXPECT_EQ(document.text(), "/TicsY {} def\n/MakeGridY {} def\n");
}

TEST_F(Axes, ActivatesEachGridCallInItsPhase) {
  settings.when_gridX = 1;
  settings.when_gridY = 2;
  test::DocumentCapture document;
  write_grid_calls();
  write_grid_calls();
  settings.when_gridX = 0;
  write_grid_calls();
  EXPECT_EQ(document.text(),
            "MakeGridX\t\t\t\t\t\t\t% draw grid X\n"
            "% MakeGridY\t\t\t\t\t\t\t% draw grid Y\n"
            "% MakeGridX\t\t\t\t\t\t\t% draw grid X\n"
            "MakeGridY\t\t\t\t\t\t\t% draw grid Y\n"
            "% MakeGridX\t\t\t\t\t\t\t% draw grid X\n"
            "MakeGridY\t\t\t\t\t\t\t% draw grid Y\n");
}

}  // namespace
}  // namespace quorix
