// The hints' texts: note lines that look like data, and points outside the ranges.
#include "app/hints.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/column_sources.h"
#include "config/option_values.h"

namespace quorix {
namespace {

struct NotesCase {
  const char* what;
  const char* first;
  const char* second;
  int take_nth;  // as -r gives it
  int first_scan;
  const char* z_source;  // nullptr: column 3
  const char* hint;
};

void PrintTo(const NotesCase& c, std::ostream* out) { *out << c.what; }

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
  normalise_take_nth(config.data);
  config.data.first_scan = c.first_scan;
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
  EXPECT_EQ(range_hint(c.tally, c.autoscaled), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Table, RangeHint, testing::ValuesIn(range_cases));

}  // namespace
}  // namespace quorix
