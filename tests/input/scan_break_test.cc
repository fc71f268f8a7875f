// Where scans break: the value a scan holds, the coordinate that holds in runs, and the choice
// --scans auto makes from the data's first lines.
#include "input/scan_break.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "config/column_sources.h"

namespace quorix {
namespace {

// NaN stands for a missing coordinate, which never starts a scan; infinity is an ordinary value,
// so a change to it starts one (point 7) and a repeat of it does not (point 8).
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ScanValue, ANewValueStartsAScanAndAMissingOneNothing) {
  ScanValue by_y(false);
  // y: 0 0 nan 0 | 1 nan 1 | inf inf | 0
  const double ys[] = {0, 0, nan, 0, 1, nan, 1, inf, inf, 0};
  // The held value passes over NaN: point 6 (y 1) follows a NaN yet starts nothing, because the
  // value still held is the 1 of point 4.
  const bool starts[] = {false, false, false, false, true, false, false, true, false, true};
  for (std::size_t i = 0; i < std::size(ys); ++i)
    EXPECT_EQ(by_y.starts_scan(100.0 + static_cast<double>(i), ys[i]), starts[i]) << "point " << i;
  // x is not looked at; after a blank line the scan takes the value of its first number, and
  // missing values before it start nothing.
  ScanValue by_x(true);
  // With true the first argument is the one watched: x stays 5, so the change of y from 1 to 2
  // starts nothing.
  EXPECT_FALSE(by_x.starts_scan(5, 1));
  EXPECT_FALSE(by_x.starts_scan(5, 2));
  // After restart nothing is held, so the NaN is passed over and 7 is taken without starting a
  // scan; only the later change back to 5 starts one.
  by_x.restart();
  EXPECT_FALSE(by_x.starts_scan(nan, 3));
  EXPECT_FALSE(by_x.starts_scan(7, 3));
  EXPECT_TRUE(by_x.starts_scan(5, 3));
}

struct RunsCase {
  const char* what;
  std::vector<double> x, y;
  ScanBreak expected;
};

// Gives gtest the case's description in failure messages instead of a dump of its bytes.
void PrintTo(const RunsCase& c, std::ostream* out) { *out << c.what; }

// A coordinate wins only if it changes less often than the other and its runs average two points
// or more. In the five-point case y's runs are 1, 1, 1, 2, an average of 1.25, so no coordinate
// wins; 0 0 1 1 averages two and does. Ties, including neither coordinate changing, fall back to
// blank lines.
const RunsCase runs_cases[] = {
    {"y outer, x inner", {0, 1, 2, 0, 1, 2}, {0, 0, 0, 1, 1, 1}, ScanBreak::y},
    {"x outer, y inner", {0, 0, 0, 1, 1, 1}, {0, 1, 2, 0, 1, 2}, ScanBreak::x},
    {"one run of y (a long first scan)", {0, 1, 2, 3}, {4, 4, 4, 4}, ScanBreak::y},
    {"two points of one scan", {0, 1}, {4, 4}, ScanBreak::y},
    {"one point", {0}, {4}, ScanBreak::blank_line},
    {"no point", {}, {}, ScanBreak::blank_line},
    {"a tie: both change at every point", {0, 1, 2, 3}, {3, 1, 2, 0}, ScanBreak::blank_line},
    {"a tie: one point repeated", {1, 1, 1}, {2, 2, 2}, ScanBreak::blank_line},
    {"runs of one point on average are no runs", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3},
     ScanBreak::blank_line},
    {"runs of two points are", {0, 1, 2, 3}, {0, 0, 1, 1}, ScanBreak::y},
    {"missing values leave no gaps in a run", {0, 1, 2, 0, 1, 2}, {0, nan, 0, 1, 1, nan},
     ScanBreak::y},
    {"ragged scans", {0, 1, 2, 3, 0, 1, 0, 1, 2}, {0, 0, 0, 0, 1, 1, 2, 2, 2}, ScanBreak::y},
};

class CoordinateInRuns : public testing::TestWithParam<RunsCase> {};

TEST_P(CoordinateInRuns, IsTheOneThatChangesLessOftenInRunsOfTwoOrMore) {
  const RunsCase& c = GetParam();
  EXPECT_EQ(coordinate_in_runs(c.x, c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CoordinateInRuns, testing::ValuesIn(runs_cases));

// head is the text read ahead, whole says whether it is all of the data, and first_line is the
// 1-based line where data start, so lines before it are passed over.
struct ChoiceCase {
  const char* what;
  std::string head;
  bool whole;
  int first_line;
  ScanBreak expected;
  bool blank_lines;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.what; }

// Blank lines inside the data win over a coordinate that holds in runs, but blank lines only
// before or after the data are no scan ends. With whole false a trailing blank line may still have
// data after it, so it counts as a scan end, and a last line without its line end is dropped.
const ChoiceCase choice_cases[] = {
    {"a CSV of rows, y outer", "x,y,z\n0,0,1\n1,0,1\n2,0,1\n0,1,1\n1,1,1\n2,1,1\n", true, 2,
     ScanBreak::y, false},
    {"x outer, with blanks", "0 0 1\n0 1 1\n0 2 1\n1 0 1\n1 1 1\n1 2 1\n", true, 1, ScanBreak::x,
     false},
    {"blank lines between scans", "n\nn\n0 0 1\n1 0 1\n\n0 1 1\n1 1 1\n", true, 3,
     ScanBreak::blank_line, true},
    {"blank lines also where x holds in runs", "0 0 1\n0 1 1\n\n1 0 1\n1 1 1\n", true, 1,
     ScanBreak::blank_line, true},
    {"blank lines before the data and after them are no scan ends",
     "n\nn\n\n\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n\n\n", true, 3, ScanBreak::y, false},
    {"the note lines are not read", "0 5 1\n7 5 1\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n", true, 3,
     ScanBreak::y, false},
    {"comment lines", "# x y z\n0 0 1\n1 0 1\n% cut\n0 1 1\n1 1 1\n", true, 1, ScanBreak::y,
     false},
    {"a line the look-ahead cuts is left out", "0 0 1\n1 0 1\n0 1 1\n1 1 1\n2 1", false, 1,
     ScanBreak::y, false},
    {"a head cut right after a blank line", "0 0 1\n1 0 1\n2 0 1\n\n", false, 1,
     ScanBreak::blank_line, true},
    {"the same head as the whole data", "0 0 1\n1 0 1\n2 0 1\n\n", true, 1, ScanBreak::y, false},
    {"a wrong line ends the look", "0 0 1\n1 0 1\n2 0 1\nzero 1 1\n0 2 1\n1 2 1\n", true, 1,
     ScanBreak::y, false},
    {"scattered points", "0.3 0.7 1\n0.1 0.2 1\n0.9 0.4 1\n0.5 0.8 1\n", true, 1,
     ScanBreak::blank_line, false},
    {"a single point", "0 0 1\n", true, 1, ScanBreak::blank_line, false},
    {"no data", "x y z\n", true, 2, ScanBreak::blank_line, false},
    {"a last line without its line end", "0 0 1\n1 0 1\n0 1 1\n1 1 1", true, 1, ScanBreak::y,
     false},
};

class ChooseScanBreak : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseScanBreak, FromTheFirstLines) {
  const ChoiceCase& c = GetParam();
  // A default ColumnSpec takes x, y and z from the columns as they stand.
  const ScanChoice choice = choose_scan_break(c.head, c.whole, c.first_line, ColumnSpec{});
  EXPECT_EQ(choice.scan_break, c.expected);
  EXPECT_EQ(choice.blank_lines, c.blank_lines);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseScanBreak, testing::ValuesIn(choice_cases));

TEST(ChooseScanBreakWithFormulas, TheChosenSourcesAreLookedAt) {
  // Column 1 holds in runs, column 2 changes at every point: with x and y swapped by the
  // formulas, the scans break where y (the formula of column 1) changes.
  const std::string head = "0 0 1\n0 1 1\n0 2 1\n1 0 1\n1 1 1\n1 2 1\n";
  ColumnSpec swapped;
  set_column_source(swapped, "$2", 1);
  set_column_source(swapped, "$1*10", 2);
  EXPECT_EQ(choose_scan_break(head, true, 1, ColumnSpec{}).scan_break, ScanBreak::x);
  EXPECT_EQ(choose_scan_break(head, true, 1, swapped).scan_break, ScanBreak::y);
  // All six lines are counted as points, so the formulas change which coordinate is watched but
  // not how many points are read.
  EXPECT_EQ(choose_scan_break(head, true, 1, swapped).points, 6u);
  // A formula that fails ends the look without ending the run.
  ColumnSpec failing;
  set_column_source(failing, "2*-x", 3);
  EXPECT_NO_THROW(choose_scan_break(head, true, 1, failing));
}

TEST(ScanValueName, SaysWhereTheValueComesFrom) {
  ColumnSpec columns;
  set_column_source(columns, "$5", 2);
  // A source that is one column reference is named by that column.
  EXPECT_EQ(scan_value_name('y', columns.y), "column 5");
  set_column_source(columns, "$1+$2", 2);
  EXPECT_EQ(scan_value_name('y', columns.y), "the y formula");
  set_column_source(columns, "$0", 1);
  // $0 is named by the coordinate's letter, not as a column.
  EXPECT_EQ(scan_value_name('x', columns.x), "x");
}

}  // namespace
}  // namespace quorix
