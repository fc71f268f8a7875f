// Reading scans into the point buffers, and finding the first scan of the map.
#include "input/scan_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "config/config.h"
#include "formula/function_table.h"
#include "test_util.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

// A scan reader over a text, with everything it refers to.
class Scans {
 public:
  explicit Scans(const Config& config, const std::string& text,
                 ScanBreak scan_break = ScanBreak::blank_line)
      : config_(config), scan_break_(scan_break) {
    reader_.open_text(text);
  }
  ScanReader& reader() { return scans_; }
  TextReader& text() { return reader_; }
  const ScanBuffer& buffer() const { return scans_.buffer(); }

  // The first `count` values of one array of the current scan.
  static std::vector<double> first(const std::vector<double>& values, std::size_t count) {
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)};
  }

 private:
  Config config_;
  ScanBreak scan_break_;
  FormulaRandom random_;
  TextReader reader_;
  ScanReader scans_{config_.data,         config_.scales.log_z, config_.scales.ranges, reader_,
                    random_,              scan_break_};
};

TEST(ScanReading, BlankLinesSeparateScansAndTheLastScanMayEndTheFile) {
  Scans scans(Config{}, "\n\n1 0 0\n2 0 0\n\n\n\n3 0 0\n4 0 0\n5 0 0");
  std::size_t count = 0;
  EXPECT_TRUE(scans.reader().read_scan(count));
  EXPECT_EQ(Scans::first(scans.buffer().current_x, count), (std::vector<double>{1, 2}));
  EXPECT_FALSE(scans.reader().read_scan(count));  // the data end together with this scan's points
  EXPECT_EQ(Scans::first(scans.buffer().current_x, count), (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(scans.reader().scans_read(), 2u);
}

TEST(ScanReading, LongScansGrowTheBuffersInSteps) {
  std::string text;
  for (int i = 0; i < 3500; ++i) text += std::to_string(i) + " 1 2\n";
  Scans scans(Config{}, text + "\n");
  EXPECT_EQ(scans.buffer().capacity, 1024u);
  std::size_t count = 0;
  EXPECT_TRUE(scans.reader().read_scan(count));
  EXPECT_EQ(count, 3500u);
  EXPECT_EQ(scans.buffer().capacity, 4096u);
  EXPECT_EQ(scans.buffer().current_x[3499], 3499);
  EXPECT_EQ(scans.buffer().current_z[3499], 2);
}

TEST(ScanReading, KeepsTheLongestScanOfTheMap) {
  Scans scans(Config{}, "");
  for (std::size_t count : {3u, 7u, 5u}) scans.reader().note_scan_length(count);
  EXPECT_EQ(scans.reader().max_scan_points(), 7u);
}

TEST(ScanReading, LogarithmicZ) {
  Config config;
  config.scales.log_z = true;
  Scans scans(config, "0 0 0\n1 0 -5\n2 0 100\n3 0 0.001\n4 0 1\n\n");
  std::size_t count = 0;
  scans.reader().read_scan(count);
  // A z that has no logarithm (0 or below) stands for the smallest one, -38.
  EXPECT_EQ(Scans::first(scans.buffer().current_z, count),
            (std::vector<double>{-38, -38, 2, -3, 0}));
}

struct AveragingCase {
  int group;
  std::vector<double> x, y, z;  // of the groups' means
};

void PrintTo(const AveragingCase& c, std::ostream* out) { *out << "groups of " << c.group; }

// The data: x = 1 .. 7, y = 10 x, z = -x.
const AveragingCase averaging_cases[] = {
    {3, {2, 5, 7}, {20, 50, 70}, {-2, -5, -7}},  // the last group is a single point
    {2, {1.5, 3.5, 5.5, 7}, {15, 35, 55, 70}, {-1.5, -3.5, -5.5, -7}},
    {7, {4}, {40}, {-4}},
    {10, {4}, {40}, {-4}},  // one short group
    {1, {1, 2, 3, 4, 5, 6, 7}, {10, 20, 30, 40, 50, 60, 70}, {-1, -2, -3, -4, -5, -6, -7}},
};

class Averaging : public testing::TestWithParam<AveragingCase> {};

TEST_P(Averaging, ReplacesGroupsOfPointsByTheirMeans) {
  const AveragingCase& c = GetParam();
  Config config;
  config.data.average_points = c.group;
  std::string text;
  for (int i = 1; i <= 7; ++i)
    text += std::to_string(i) + " " + std::to_string(10 * i) + " " + std::to_string(-i) + "\n";
  Scans scans(config, text + "\n");
  std::size_t count = 0;
  scans.reader().read_scan(count);
  const ScanBuffer& b = scans.buffer();
  EXPECT_EQ(Scans::first(b.current_x, count), c.x);
  EXPECT_EQ(Scans::first(b.current_y, count), c.y);
  EXPECT_EQ(Scans::first(b.current_z, count), c.z);
}

INSTANTIATE_TEST_SUITE_P(Table, Averaging, testing::ValuesIn(averaging_cases));

TEST(ScanReading, AveragesTheLogarithmsOfZ) {
  Config config;
  config.scales.log_z = true;
  config.data.average_points = 2;
  Scans scans(config, "0 0 10\n1 0 1000\n\n");
  std::size_t count = 0;
  scans.reader().read_scan(count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(scans.buffer().current_z[0], 2);  // (1 + 3) / 2, not log10(505)
}

TEST(ScanReading, InRangeIncludesTheBoundsAndExcludesNotANumber) {
  Config config;
  config.scales.ranges.x = {0, 10};
  config.scales.ranges.y = {0, 10};
  Scans scans(config, "0 10 0\n10 0 0\n10.5 5 0\n5 -1e-9 0\n5 10.5 0\n-1 5 0\n3 4 0\n\n");
  std::size_t count = 0;
  scans.reader().read_scan(count);
  ASSERT_EQ(count, 7u);
  scans.reader().mark_in_range(count);
  const ScanBuffer& b = scans.buffer();
  EXPECT_EQ(std::vector<unsigned char>(b.current_in_range.begin(), b.current_in_range.begin() + 7),
            (std::vector<unsigned char>{1, 1, 0, 0, 0, 0, 1}));
}

TEST(ScanReading, PointsWithoutANumberAreOutOfRange) {
  Config config;
  set_column_source(config.data.columns, "sqrt($1)", 1);
  set_column_source(config.data.columns, "sqrt($2)", 2);
  Scans scans(config, "-1 4 0\n4 -1 0\n4 4 0\n\n");
  std::size_t count = 0;
  scans.reader().read_scan(count);
  ASSERT_EQ(count, 3u);
  scans.reader().mark_in_range(count);
  const ScanBuffer& b = scans.buffer();
  EXPECT_TRUE(std::isnan(b.current_x[0]));
  EXPECT_EQ(std::vector<unsigned char>(b.current_in_range.begin(), b.current_in_range.begin() + 3),
            (std::vector<unsigned char>{0, 0, 1}));
}

TEST(ScanReading, TheTallyCountsPointsInsideAndScansWithAZValue) {
  Config config;
  config.scales.ranges.x = {0, 10};
  config.scales.ranges.y = {0, 10};
  // In range: 2 of 3, 0 of 2, 2 of 2. z: some, none (all missing), one value throughout.
  Scans scans(config, "1 1 nan\n2 2 5\n20 2 6\n\n-1 1 nan\n-2 1 nan\n\n3 3 4\n4 4 4\n\n");
  for (int scan = 0; scan < 3; ++scan) {
    std::size_t count = 0;
    scans.reader().read_scan(count);
    scans.reader().mark_in_range(count);
  }
  const RangeTally& tally = scans.reader().range_tally();
  EXPECT_EQ(tally.points, 7u);
  EXPECT_EQ(tally.inside_xy, 4u);
  EXPECT_EQ(tally.outside_xy, 3u);
  EXPECT_EQ(tally.scans_with_z, 2u);
}

TEST(ScanReading, TheCurrentScanBecomesThePreviousOneAndTheNextIsReadBesideIt) {
  Scans scans(Config{}, "1 2 3\n4 5 6\n20 5 6\n\n7 8 9\n");
  std::size_t count = 0;
  scans.reader().read_scan(count);
  scans.reader().mark_in_range(count);
  scans.reader().make_current_previous();
  std::size_t next = 0;
  scans.reader().read_scan(next);
  scans.reader().mark_in_range(next);
  const ScanBuffer& b = scans.buffer();
  EXPECT_EQ(Scans::first(b.current_x, next), (std::vector<double>{7}));
  EXPECT_EQ(Scans::first(b.previous_x, 3), (std::vector<double>{1, 4, 20}));
  EXPECT_EQ(Scans::first(b.previous_y, 3), (std::vector<double>{2, 5, 5}));
  EXPECT_EQ(Scans::first(b.previous_z, 3), (std::vector<double>{3, 6, 6}));
  EXPECT_EQ(std::vector<unsigned char>(b.previous_in_range.begin(), b.previous_in_range.begin() + 3),
            (std::vector<unsigned char>{1, 1, 0}));
}

struct FirstScanCase {
  int first_line;
  int first_scan;
  int notes_read;  // lines already consumed (as the notes do)
  bool available;
  double first_x;  // x of the first point of the map
};

void PrintTo(const FirstScanCase& c, std::ostream* out) {
  *out << "line " << c.first_line << ", scan " << c.first_scan << ", " << c.notes_read
       << " lines read";
}

// Two note lines, then three scans of two points starting at lines 3, 6 and 9.
constexpr const char* three_scans = "n1\nn2\n1 0 0\n2 0 0\n\n3 0 0\n4 0 0\n\n5 0 0\n6 0 0\n";

const FirstScanCase first_scan_cases[] = {
    {3, 1, 2, true, 1},  {1, 1, 2, true, 1},  // lines taken by the notes count as passed
    {3, 2, 2, true, 3},  {3, 3, 2, true, 5},
    {7, 1, 0, true, 4},  // line 7 is the second point of the second scan
    {5, 2, 0, true, 5},  // from the blank line 5, the scan after it is the one passed over
    {3, 4, 2, false, 0}, {40, 1, 0, false, 0},
};

class FirstScan : public testing::TestWithParam<FirstScanCase> {};

TEST_P(FirstScan, SkipsToTheFirstScanOfTheMap) {
  const FirstScanCase& c = GetParam();
  Config config;
  config.data.first_line = c.first_line;
  config.data.first_scan = c.first_scan;
  Scans scans(config, three_scans);
  for (int i = 0; i < c.notes_read; ++i) scans.text().skip_line();
  ASSERT_EQ(scans.reader().skip_to_first_scan(config.data.first_line), c.available);
  if (!c.available) return;
  std::size_t count = 0;
  scans.reader().read_scan(count);
  ASSERT_GT(count, 0u);
  EXPECT_EQ(scans.buffer().current_x[0], c.first_x);
}

INSTANTIATE_TEST_SUITE_P(Table, FirstScan, testing::ValuesIn(first_scan_cases));

// --- Scans that end where a value changes ---

using Point = std::array<double, 3>;
using Scan = std::vector<Point>;

// Every scan the map would read from `text`, after skipping to the first scan, and the count of
// scans read.
struct ReadScans {
  std::vector<Scan> scans;
  std::uint64_t scans_read = 0;
};

ReadScans read_all(const Config& config, const std::string& text, ScanBreak scan_break) {
  Scans scans(config, text, scan_break);
  ReadScans result;
  if (!scans.reader().skip_to_first_scan(config.data.first_line)) return result;
  for (;;) {
    std::size_t count = 0;
    const bool more = scans.reader().read_scan(count);
    const ScanBuffer& b = scans.buffer();
    Scan scan;
    for (std::size_t i = 0; i < count; ++i)
      scan.push_back({b.current_x[i], b.current_y[i], b.current_z[i]});
    result.scans.push_back(scan);
    // As the run asks before each scan after the first.
    if (!more || (!scans.reader().holds_point() && scans.text().at_file_end())) break;
  }
  result.scans_read = scans.reader().scans_read();
  return result;
}

// Ragged scans: scan j of 3 + (2 j mod 5) points, x = point, y = 10 scan, z = 100 x + y + 1
// (positive, for logarithms); `blank` puts a blank line after each scan; `x_outer` swaps the
// columns of x and y, so that x holds along a scan.
std::string ragged_scans(bool blank, bool x_outer) {
  std::string text = "note\nnote\n";
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 3 + (2 * j) % 5; ++i) {
      const int x = i, y = 10 * j;
      const std::string a = std::to_string(x_outer ? y : x), b = std::to_string(x_outer ? x : y);
      text += a + " " + b + " " + std::to_string(100 * x + y + 1) + "\n";
    }
    if (blank) text += "\n";
  }
  return text;
}

struct ByValueCase {
  const char* what;
  int take_nth_point;
  int average_points;
  int first_scan;
  bool log_z;
};

void PrintTo(const ByValueCase& c, std::ostream* out) { *out << c.what; }

const ByValueCase by_value_cases[] = {
    {"every point", 1, 0, 1, false},    {"every second point", 2, 0, 1, false},
    {"every third point", 3, 0, 1, false}, {"means of two", 0, 2, 1, false},
    {"means of three", 0, 3, 1, false}, {"from the third scan", 0, 0, 3, false},
    {"from the fifth scan, thinned", 2, 0, 5, false}, {"logarithms", 0, 0, 1, true},
};

class ScansByValue : public testing::TestWithParam<ByValueCase> {};

TEST_P(ScansByValue, ReadAsTheSameDataWithBlankLines) {
  const ByValueCase& c = GetParam();
  Config config;
  config.data.take_nth_point = c.take_nth_point;
  config.data.average_points = c.average_points;
  config.data.first_scan = c.first_scan;
  config.scales.log_z = c.log_z;
  for (const bool x_outer : {false, true}) {
    const ReadScans blank = read_all(config, ragged_scans(true, x_outer), ScanBreak::blank_line);
    ASSERT_EQ(blank.scans.size(), 6u - static_cast<unsigned>(c.first_scan));
    const ScanBreak by = x_outer ? ScanBreak::x : ScanBreak::y;
    // Without blank lines, and with them: a blank line still ends a scan where the value holds.
    for (const bool blank_lines : {false, true}) {
      const ReadScans by_value = read_all(config, ragged_scans(blank_lines, x_outer), by);
      EXPECT_EQ(by_value.scans, blank.scans) << (x_outer ? "x outer" : "y outer");
      EXPECT_EQ(by_value.scans_read, blank.scans_read);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ScansByValue, testing::ValuesIn(by_value_cases));

TEST(ScanReadingByValue, TheFirstPointOfTheNextScanIsHeldOverForIt) {
  Scans scans(Config{}, "0 0 1\n1 0 2\n0 1 3\n1 1 4\n2 1 5", ScanBreak::y);
  std::size_t count = 0;
  EXPECT_TRUE(scans.reader().read_scan(count));
  EXPECT_EQ(Scans::first(scans.buffer().current_z, count), (std::vector<double>{1, 2}));
  EXPECT_TRUE(scans.reader().holds_point());
  EXPECT_EQ(scans.text().line_number, 4);  // the held point's line is read
  EXPECT_FALSE(scans.reader().read_scan(count));
  EXPECT_EQ(Scans::first(scans.buffer().current_z, count), (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(Scans::first(scans.buffer().current_y, count), (std::vector<double>{1, 1, 1}));
  EXPECT_FALSE(scans.reader().holds_point());
  // A last scan of one point, held over when the data have ended.
  Scans lone(Config{}, "0 0 1\n1 0 2\n0 1 3\n", ScanBreak::y);
  EXPECT_TRUE(lone.reader().read_scan(count));
  EXPECT_TRUE(lone.text().at_file_end());
  EXPECT_TRUE(lone.reader().holds_point());
  EXPECT_FALSE(lone.reader().read_scan(count));
  EXPECT_EQ(Scans::first(lone.buffer().current_z, count), (std::vector<double>{3}));
}

TEST(ScanReadingByValue, AMissingCoordinateStartsNoScan) {
  // The point without a y belongs to the scan it stands in, the last of one or the first of the
  // next; a scan after a blank line that begins without y takes the y of its first number.
  const std::string text = "0 0 1\n1 nan 2\n2 0 3\n3 nan 4\n0 1 5\n1 1 6\n\n0 nan 7\n1 2 8\n2 2 9\n";
  Config config;
  config.data.first_line = 1;
  const ReadScans read = read_all(config, text, ScanBreak::y);
  ASSERT_EQ(read.scans.size(), 3u);
  const auto zs = [](const Scan& scan) {
    std::vector<double> z;
    for (const Point& p : scan) z.push_back(p[2]);
    return z;
  };
  EXPECT_EQ(zs(read.scans[0]), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(zs(read.scans[1]), (std::vector<double>{5, 6}));
  EXPECT_EQ(zs(read.scans[2]), (std::vector<double>{7, 8, 9}));
}

TEST(ScanReadingByValue, AWrongLineIsReportedOnItsOwnLine) {
  // The second scan's first point was read while the first scan ended; the line after it is
  // still counted as it is.
  Scans scans(Config{}, "0 0 1\n1 0 1\n0 1 1\n1 x 1\n", ScanBreak::y);
  std::size_t count = 0;
  scans.reader().read_scan(count);
  EXPECT_TRUE(test::is_report(test::failure_of([&] { scans.reader().read_scan(count); }),
                              "Wrong line on line 4\n  column 2: found \"x\" where a number "
                              "was expected\n"));
}

TEST(ScanReadingByValue, KeepsTheLongestScanAndTheFirstPoints) {
  Scans scans(Config{}, "0 0 1\n1 0 1\n0 1 1\n1 1 1\n2 1 1\n0 2 1\n", ScanBreak::y);
  std::size_t count = 0;
  while (scans.reader().read_scan(count)) {
  }
  EXPECT_EQ(scans.reader().longest_scan_read(), 3u);
  EXPECT_EQ(std::vector<double>(scans.reader().sample_y().begin(), scans.reader().sample_y().end()),
            (std::vector<double>{0, 0, 1, 1, 1, 2}));
}

}  // namespace
}  // namespace quorix
