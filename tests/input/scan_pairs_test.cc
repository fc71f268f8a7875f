// The scans as the map pairs them: runs of strips, short scans that start a new run, the end of
// the data and a stop at the console.
#include "input/scan_pairs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "config/config.h"
#include "formula/function_table.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

/// A step as the test writes it: F first, S strip, T stop, E end; the x of the first point of the
/// previous scan (strips and stops) and of the current one; and their point counts.
struct Step {
  char kind;
  double previous_x;
  std::size_t previous_count;
  double current_x;
  std::size_t current_count;
  friend bool operator==(const Step&, const Step&) = default;
};

void PrintTo(const Step& s, std::ostream* out) {
  *out << s.kind << " prev " << s.previous_x << '/' << s.previous_count << " cur " << s.current_x
       << '/' << s.current_count;
}

/// A scan of `count` points whose x values start at `x`.
std::string scan(double x, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(x + i) + " 0 1\n";
  return text + "\n";
}

/// Points of one scan as rows without a blank line after them: x from `x` on, y the given one.
std::string rows(double x, int count, double y) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(x + i) + " " + std::to_string(y) + " 1\n";
  return text;
}

/// Every step of the scans of `data`, the stop check answering true after `checks_before_stop`
/// checks (besides the end of the data, which a point held over for the next scan is not, as in
/// the run); `longest` gets the longest scan the map noted.
std::vector<Step> steps(const std::string& data, int checks_before_stop, std::uint64_t& longest,
                        ScanBreak scan_break = ScanBreak::blank_line) {
  DataSelection selection;
  TextReader reader;
  reader.open_text(data);
  FormulaRandom random;
  ScanReader scans(selection, false, AxisRanges{{-1e9, 1e9}, {-1e9, 1e9}, {-1e9, 1e9}}, reader,
                   random, scan_break);
  int checks = 0;
  ScanPairs pairs(scans, [&] {
    return (!scans.holds_point() && reader.at_file_end()) || checks++ == checks_before_stop;
  });
  std::vector<Step> result;
  for (;;) {
    const ScanStep step = pairs.next();
    const ScanView current = pairs.current();
    if (step == ScanStep::end) {
      result.push_back({'E', 0, 0, 0, 0});
      longest = scans.max_scan_points();
      return result;
    }
    if (step == ScanStep::first) {
      result.push_back({'F', 0, 0, current.x[0], current.count});
      continue;
    }
    const ScanView previous = pairs.previous();
    result.push_back({step == ScanStep::strip ? 'S' : 'T', previous.x[0], previous.count,
                      current.x[0], current.count});
    if (step == ScanStep::stop) {
      longest = scans.max_scan_points();
      return result;
    }
  }
}

struct PairCase {
  const char* what;
  std::string data;
  int checks_before_stop;
  std::vector<Step> steps;
  std::uint64_t longest;  ///< The longest scan in the report: one of two points or more.
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.what; }

const PairCase pair_cases[] = {
    {"three scans: two strips, then the stop at the end of the data",
     scan(0, 3) + scan(10, 3) + scan(20, 2),
     -1,
     {{'F', 0, 0, 0, 3}, {'S', 0, 3, 10, 3}, {'S', 10, 3, 20, 2}, {'T', 10, 3, 20, 2}}, 3},
    {"a single scan has no strip and no stop",
     scan(0, 4),
     -1,
     {{'F', 0, 0, 0, 4}, {'E', 0, 0, 0, 0}}, 4},
    {"no data", "", -1, {{'E', 0, 0, 0, 0}}, 0},
    {"scans of one point before the first run are passed over",
     scan(0, 1) + scan(5, 1) + scan(10, 2) + scan(20, 2),
     -1,
     {{'F', 0, 0, 10, 2}, {'S', 10, 2, 20, 2}, {'T', 10, 2, 20, 2}}, 2},
    {"a scan of one point ends a run; the next run starts after it",
     scan(0, 2) + scan(10, 2) + scan(20, 1) + scan(30, 3) + scan(40, 3),
     -1,
     {{'F', 0, 0, 0, 2},
      {'S', 0, 2, 10, 2},
      {'F', 0, 0, 30, 3},
      {'S', 30, 3, 40, 3},
      {'T', 30, 3, 40, 3}}, 3},
    {"a scan of one point at the end of the data ends everything",
     scan(0, 2) + scan(10, 2) + "20 0 1\n",
     -1,
     {{'F', 0, 0, 0, 2}, {'S', 0, 2, 10, 2}, {'E', 0, 0, 0, 0}}, 2},
    {"a run's first scan at the end of the data is not drawn",
     scan(0, 1) + "5 0 1\n6 0 1",
     -1,
     {{'E', 0, 0, 0, 0}}, 2},
    {"ragged scans keep their own lengths",
     scan(0, 5) + scan(10, 3) + scan(20, 4),
     -1,
     {{'F', 0, 0, 0, 5}, {'S', 0, 5, 10, 3}, {'S', 10, 3, 20, 4}, {'T', 10, 3, 20, 4}}, 5},
    {"stopped after the first strip: its two scans",
     scan(0, 2) + scan(10, 2) + scan(20, 2),
     1,
     {{'F', 0, 0, 0, 2}, {'S', 0, 2, 10, 2}, {'T', 0, 2, 10, 2}}, 2},
    {"a single scan that ends the data is not drawn but noted",
     "0 0 1\n1 0 1\n2 0 1",
     -1,
     {{'E', 0, 0, 0, 0}}, 3},
    {"scans of one point are not noted", scan(0, 1) + "5 0 1\n", -1, {{'E', 0, 0, 0, 0}}, 0},
    {"comment and blank lines after the last scan end the data",
     scan(0, 2) + scan(10, 2) + "# end\n\n% more\n",
     -1,
     {{'F', 0, 0, 0, 2}, {'S', 0, 2, 10, 2}, {'T', 0, 2, 10, 2}}, 2},
    {"stopped before a run has a strip: nothing is left to draw",
     scan(0, 2) + scan(10, 2),
     0,
     {{'F', 0, 0, 0, 2}, {'E', 0, 0, 0, 0}}, 2},
};

class PairedScans : public testing::TestWithParam<PairCase> {};

TEST_P(PairedScans, ComeInRunsOfStrips) {
  const PairCase& c = GetParam();
  std::uint64_t longest = 0;
  EXPECT_EQ(steps(c.data, c.checks_before_stop, longest), c.steps);
  EXPECT_EQ(longest, c.longest);
}

INSTANTIATE_TEST_SUITE_P(Table, PairedScans, testing::ValuesIn(pair_cases));

// Scans that end where y changes pair as the same scans with blank lines do.
const PairCase by_value_cases[] = {
    {"three scans: two strips, then the stop at the end of the data",
     rows(0, 3, 0) + rows(10, 3, 1) + rows(20, 2, 2),
     -1,
     {{'F', 0, 0, 0, 3}, {'S', 0, 3, 10, 3}, {'S', 10, 3, 20, 2}, {'T', 10, 3, 20, 2}}, 3},
    {"a single scan ends with the data: a run's first scan at their end is not drawn",
     rows(0, 4, 0),
     -1,
     {{'E', 0, 0, 0, 0}}, 4},
    {"a scan of one point at the end of the data ends everything",
     rows(0, 2, 0) + rows(10, 2, 1) + rows(20, 1, 2),
     -1,
     {{'F', 0, 0, 0, 2}, {'S', 0, 2, 10, 2}, {'E', 0, 0, 0, 0}}, 2},
    {"a scan of one point ends a run; the next run starts after it",
     rows(0, 2, 0) + rows(10, 2, 1) + rows(20, 1, 2) + rows(30, 3, 3) + rows(40, 3, 4),
     -1,
     {{'F', 0, 0, 0, 2},
      {'S', 0, 2, 10, 2},
      {'F', 0, 0, 30, 3},
      {'S', 30, 3, 40, 3},
      {'T', 30, 3, 40, 3}}, 3},
    {"stopped after the first strip: its two scans",
     rows(0, 2, 0) + rows(10, 2, 1) + rows(20, 2, 2),
     1,
     {{'F', 0, 0, 0, 2}, {'S', 0, 2, 10, 2}, {'T', 0, 2, 10, 2}}, 2},
};

class PairedScansByValue : public testing::TestWithParam<PairCase> {};

TEST_P(PairedScansByValue, ComeInRunsOfStripsAsWithBlankLines) {
  const PairCase& c = GetParam();
  std::uint64_t longest = 0;
  EXPECT_EQ(steps(c.data, c.checks_before_stop, longest, ScanBreak::y), c.steps);
  EXPECT_EQ(longest, c.longest);
}

INSTANTIATE_TEST_SUITE_P(Table, PairedScansByValue, testing::ValuesIn(by_value_cases));

}  // namespace
}  // namespace quorix
