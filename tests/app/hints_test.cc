// The hints' texts: note lines that look like data, points outside the ranges, and a map that
// drew no cell.
#include "app/hints.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/column_sources.h"
#include "config/option_values.h"

namespace quorix {
namespace {

// Checks the texts of three hints against tables of cases, each table run as a parameterised
// suite. `notes_hint` gets the data settings and the two note lines, `range_hint` gets a tally of
// points outside the ranges and the autoscale flags, and `empty_map_hint` gets a map reading, the
// data settings and the flags. An expected hint is either one line ending in a line end or empty
// when no hint applies. Each case carries a `what` that its `PrintTo` shows, so a failing case is
// named by it rather than dumped as bytes.
struct NotesCase {
  const char* what;
  const char* first;
  const char* second;
  // May be negative: the case "averaging is kept" gives -4, and the hint then proposes "-r 1 1
  // -4".
  int take_nth;  // as -r gives it
  int first_scan;
  const char* z_source;  // nullptr: column 3
  const char* hint;
};

// Found by argument-dependent lookup, so gtest prints only the case's name in a failure report.
void PrintTo(const NotesCase& c, std::ostream* out) { *out << c.what; }

// A hint comes only when both lines read as data with the columns the map needs. Comma-separated
// lines and the word nan count as data. A text line, an empty line, or a z taken from column 4 out
// of three-column lines each give an empty hint.
const NotesCase notes_cases[] = {
    {"two data lines", "0 0 4.99", "0.1 0 5.1", 1, 1, nullptr,
     "hint: lines 1 and 2 look like data but are shown as notes; -N n -r 1 1 1 reads them as "
     "data\n"},
    {"comma lines", "0,0,4.99", "0,1,nan", 1, 1, nullptr,
     "hint: lines 1 and 2 look like data but are shown as notes; -N n -r 1 1 1 reads them as "
     "data\n"},
    {"the thinning and the first scan are kept", "0 0 1", "0 1 1", 3, 2, nullptr,
     "hint: lines 1 and 2 look like data but are shown as notes; -N n -r 1 2 3 reads them as "
     "data\n"},
    {"averaging is kept", "0 0 1", "0 1 1", -4, 1, nullptr,
     "hint: lines 1 and 2 look like data but are shown as notes; -N n -r 1 1 -4 reads them as "
     "data\n"},
    {"a text line", "Demo data", "0 0 1", 1, 1, nullptr, ""},
    {"a second text line", "0 0 1", "x y z", 1, 1, nullptr, ""},
    {"fewer columns than the map reads", "0 0 1", "0 1 1", 1, 1, "$4", ""},
    {"an empty line", "0 0 1", "", 1, 1, nullptr, ""},
};

class NotesHint : public testing::TestWithParam<NotesCase> {};

TEST_P(NotesHint, SaysHowToReadTheNoteLinesAsData) {
  const NotesCase& c = GetParam();
  Config config;
  config.data.take_nth_point = c.take_nth;
  // The -r proposal echoes first_scan and take_nth after this step. For example, take_nth 3 with
  // first scan 2 gives "-r 1 2 3".
  normalise_take_nth(config.data);
  config.data.first_scan = c.first_scan;
  // Only z is redirected here. Column 3 stays the default when z_source is null.
  if (c.z_source != nullptr) set_column_source(config.data.columns, c.z_source, 3);
  EXPECT_EQ(notes_hint(config.data, c.first, c.second), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Table, NotesHint, testing::ValuesIn(notes_cases));

struct RangeCase {
  const char* what;
  RangeTally tally;
  AutoscaleFlags autoscaled;
  const char* hint;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.what; }

// The positional tally reads as points, then points outside x/y, then z values outside the z
// range. For example, {400, 37, 12} reports "37 of 400 points" and "12 z values". A count of 1
// switches the verb to "lies" and the noun to "z value". The x/y part is dropped only when both x
// and y are autoscaled, and the z part only when z is.
const RangeCase range_cases[] = {
    {"nothing outside", {400, 0, 0}, {}, ""},
    {"points outside the x/y ranges", {400, 37, 0}, {},
     "hint: 37 of 400 points lie outside the x/y ranges; -a xyz fits the ranges to the data\n"},
    {"one point outside", {400, 1, 0}, {},
     "hint: 1 of 400 points lies outside the x/y ranges; -a xyz fits the ranges to the data\n"},
    {"z values outside", {400, 0, 12}, {},
     "hint: 12 of 400 z values lie outside the z range; -a xyz fits the ranges to the data\n"},
    {"one z value outside", {400, 0, 1}, {},
     "hint: 1 of 400 z values lies outside the z range; -a xyz fits the ranges to the data\n"},
    {"both in one line", {400, 37, 12}, {},
     "hint: 37 of 400 points lie outside the x/y ranges, 12 z values outside the z range; -a xyz "
     "fits the ranges to the data\n"},
    {"both, one z value", {400, 2, 1}, {},
     "hint: 2 of 400 points lie outside the x/y ranges, 1 z value outside the z range; -a xyz "
     "fits the ranges to the data\n"},
    {"x and y autoscaled leave z", {400, 37, 12}, {true, true, false},
     "hint: 12 of 400 z values lie outside the z range; -a xyz fits the ranges to the data\n"},
    {"x alone autoscaled keeps x/y", {400, 37, 0}, {true, false, false},
     "hint: 37 of 400 points lie outside the x/y ranges; -a xyz fits the ranges to the data\n"},
    {"z autoscaled", {400, 0, 12}, {false, false, true}, ""},
    {"all autoscaled", {400, 37, 12}, {true, true, true}, ""},
};

class RangeHint : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeHint, CountsWhatLiesOutsideTheRanges) {
  const RangeCase& c = GetParam();
  // Both parts share one line and one "-a xyz" advice when both counts are nonzero.
  EXPECT_EQ(range_hint(c.tally, c.autoscaled), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Table, RangeHint, testing::ValuesIn(range_cases));

// Points as they come: rows of y outer (y holds along a scan), of x outer, one profile.
constexpr double row_x[] = {0, 1, 2, 0, 1, 2};
// Paired with row_x, y holds for three points at a time, so a --scans y break would form two rows.
// Swapped, x holds, and the hint proposes --scans x instead.
constexpr double row_y[] = {0, 0, 0, 1, 1, 1};
// A column of one value: breaking scans on it would change nothing, so no --scans proposal is
// made.
constexpr double flat[] = {4, 4, 4, 4, 4, 4};

struct EmptyMapCase {
  const char* what;
  MapReading reading;
  // A formula such as "$2*10" makes the hint speak of "the y formula" instead of "column 2".
  const char* y_source;  // nullptr: column 2
  const char* hint;
};

void PrintTo(const EmptyMapCase& c, std::ostream* out) { *out << c.what; }

// A reading of `scans` scans, the longest of `longest` points, and no strip.
MapReading no_strip(std::uint64_t scans, std::uint64_t longest, ScanBreak scan_break,
                    std::span<const double> x, std::span<const double> y) {
  // Fields left out keep their defaults, so strips is zero and the hint speaks of the scans'
  // shape.
  return {.scans = scans, .longest_scan = longest, .scan_break = scan_break, .x = x, .y = y};
}

// A reading with strips over points counted in `tally`.
MapReading strips(RangeTally tally, bool missing_drawn = false) {
  // With 3 scans, a longest scan of 4 and 2 strips, the shape checks pass, and the hint turns to
  // the tally and to missing_drawn.
  return {.scans = 3, .longest_scan = 4, .strips = 2, .tally = tally,
          .missing_drawn = missing_drawn};
}

// When the reading already breaks scans on y, the hint says the column holds one value rather than
// proposing --scans again. With single-point scans under --scans x, it proposes --scans y.
const EmptyMapCase empty_map_cases[] = {
    {"no point", no_strip(0, 0, ScanBreak::blank_line, {}, {}), nullptr,
     "hint: no cell drawn: no data point was read\n"},
    {"a CSV of rows, y outer", no_strip(1, 6, ScanBreak::blank_line, row_x, row_y), nullptr,
     "hint: no cell drawn: the data hold one scan of 6 points (no blank line between scans); "
     "--scans y breaks scans where column 2 changes\n"},
    {"x outer", no_strip(1, 6, ScanBreak::blank_line, row_y, row_x), nullptr,
     "hint: no cell drawn: the data hold one scan of 6 points (no blank line between scans); "
     "--scans x breaks scans where column 1 changes\n"},
    {"y from a formula", no_strip(1, 6, ScanBreak::blank_line, row_x, row_y), "$2*10",
     "hint: no cell drawn: the data hold one scan of 6 points (no blank line between scans); "
     "--scans y breaks scans where the y formula changes\n"},
    {"one profile: nothing would break it", no_strip(1, 6, ScanBreak::blank_line, row_x, flat),
     nullptr,
     "hint: no cell drawn: the data hold one scan of 6 points (no blank line between scans)\n"},
    {"scattered points: nothing holds in runs",
     no_strip(1, 6, ScanBreak::blank_line, row_x, row_x), nullptr,
     "hint: no cell drawn: the data hold one scan of 6 points (no blank line between scans)\n"},
    {"y already ends scans", no_strip(1, 6, ScanBreak::y, row_x, flat), nullptr,
     "hint: no cell drawn: the data hold one scan of 6 points (column 2 holds one value)\n"},
    {"x ends scans of a single column", no_strip(1, 6, ScanBreak::x, flat, row_y), nullptr,
     "hint: no cell drawn: the data hold one scan of 6 points (column 1 holds one value)\n"},
    {"a single point", no_strip(1, 1, ScanBreak::blank_line, {row_x, 1}, {row_y, 1}), nullptr,
     "hint: no cell drawn: the data hold a single point\n"},
    {"--scans x over rows of y", no_strip(6, 1, ScanBreak::x, row_x, row_y), nullptr,
     "hint: no cell drawn: each of the 6 scans holds a single point; --scans y breaks scans "
     "where column 2 changes\n"},
    {"--scans x over the start of a long first row", no_strip(600, 1, ScanBreak::x, row_x, flat),
     nullptr,
     "hint: no cell drawn: each of the 600 scans holds a single point; --scans y breaks scans "
     "where column 2 changes\n"},
    {"a blank line after every point", no_strip(6, 1, ScanBreak::blank_line, row_x, row_y),
     nullptr, "hint: no cell drawn: each of the 6 scans holds a single point\n"},
    {"long scans only between scans of one point",
     no_strip(3, 4, ScanBreak::blank_line, row_x, row_y), nullptr,
     "hint: no cell drawn: no two neighbouring scans hold two points or more\n"},
    {"every point outside the ranges",
     strips({.points = 12, .outside_xy = 12, .inside_xy = 0, .scans_with_z = 3}), nullptr,
     "hint: no cell drawn: none of the 12 points lies inside the x/y ranges; -a xyz fits the "
     "ranges to the data\n"},
    {"every z missing", strips({.points = 12, .inside_xy = 12, .scans_with_z = 0}), nullptr,
     "hint: no cell drawn: every z value is missing; --missing-color C draws their cells\n"},
    {"every z missing, drawn in the missing colour",
     strips({.points = 12, .inside_xy = 12, .scans_with_z = 0}, true), nullptr, ""},
    {"one point inside, one scan with z",
     strips({.points = 12, .outside_xy = 11, .inside_xy = 1, .scans_with_z = 1}), nullptr, ""},
};

class EmptyMapHint : public testing::TestWithParam<EmptyMapCase> {};

TEST_P(EmptyMapHint, SaysWhyNoCellWasDrawn) {
  const EmptyMapCase& c = GetParam();
  DataSelection data;
  if (c.y_source != nullptr) set_column_source(data.columns, c.y_source, 2);
  // All autoscale flags are false here, so any hint about the x/y ranges ends with the "-a xyz"
  // advice.
  EXPECT_EQ(empty_map_hint(c.reading, data, AutoscaleFlags{}), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyMapHint, testing::ValuesIn(empty_map_cases));

TEST(EmptyMapHint, NamesNoRangeThatWasFittedToTheData) {
  const MapReading outside{.scans = 3, .longest_scan = 4, .strips = 2,
                           .tally = {.points = 12, .outside_xy = 12, .scans_with_z = 3}};
  // With both x and y fitted to the data, the advice to fit them is dropped. With x alone fitted,
  // the advice stays, as the second expectation shows.
  EXPECT_EQ(empty_map_hint(outside, DataSelection{}, {true, true, false}),
            "hint: no cell drawn: none of the 12 points lies inside the x/y ranges\n");
  EXPECT_EQ(empty_map_hint(outside, DataSelection{}, {true, false, false}),
            "hint: no cell drawn: none of the 12 points lies inside the x/y ranges; -a xyz fits "
            "the ranges to the data\n");
}

}  // namespace
}  // namespace quorix
