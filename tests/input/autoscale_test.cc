// Tests of the autoscale pass: the extremes it reports and the ranges it gives.
#include "input/autoscale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "config/column_sources.h"
#include "config/config.h"
#include "formula/function_table.h"
#include "test_reporter.h"
#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// A data file: two note lines, then one line per point with x, y and z, scans separated by a
/// blank line. The last line has no line end when `final_line_end` is off.
std::string data_file(const std::vector<std::vector<test::DataPoint>>& scans,
                      bool final_line_end = true) {
  std::string text = "note one\nnote two\n";
  for (std::size_t s = 0; s < scans.size(); ++s)
    text += (s > 0 ? "\n" : "") + test::point_lines(scans[s]);
  if (!final_line_end) text.pop_back();
  return text;
}

/// One scan with x = 0, 1, ..., 10 and y, z = 0.
std::vector<test::DataPoint> x_zero_to_ten() {
  std::vector<test::DataPoint> scan;
  for (int i = 0; i <= 10; ++i) scan.push_back({double(i), 0, 0});
  return scan;
}

class Autoscale : public test::FolderTest {
 protected:

  /// Writes the data file and makes it the run's input.
  void use_data(const std::string& text, const std::string& name = "data.dat") {
    test::write_file(folder + "/" + name, text);
    config.data.input_file = folder + "/" + name;
  }

  /// Runs the pass over the data file with the given flags; `report` gets what it told.
  DataRanges run(bool x, bool y, bool z) {
    config.scales.autoscale = AutoscaleFlags{x, y, z};
    FormulaRandom random;
    test::RecordingReporter reporter;
    const DataRanges ranges =
        run_autoscale(config.data, config.scales, config.data.first_line,
                      DataSource::resolve(*config.data.input_file), random, reporter,
                      scan_break);
    report = reporter.text();
    return ranges;
  }

  /// The failure of a pass with the given flags; `report` gets what it told before it.
  Failure refusal(bool x, bool y, bool z) {
    config.scales.autoscale = AutoscaleFlags{x, y, z};
    FormulaRandom random;
    test::RecordingReporter reporter;
    const Failure failure = test::failure_of([&] {
      run_autoscale(config.data, config.scales, config.data.first_line,
                    DataSource::resolve(*config.data.input_file), random, reporter);
    });
    report = reporter.text();
    return failure;
  }

  /// The report's head for the current data file.
  std::string head() const {
    return "Autoscale: reading from " + *config.data.input_file +
           "\n** Results of autoscaling (min and max): **\n";
  }

  Config config;
  ScanBreak scan_break = ScanBreak::blank_line;
  std::string report;
};

// The last point has no line end: it must count all the same.
TEST_F(Autoscale, ReportsExtremesAndGivesTheRange) {
  use_data(data_file({x_zero_to_ten()}, false));
  config.scales.ranges.y = {-3, 4};
  config.scales.ranges.z = {7, 8};
  const DataRanges ranges = run(true, false, false);
  EXPECT_EQ(report, head() + "Column 1:\t0\t1 ..\t9\t10\n");
  EXPECT_EQ(ranges.x.from, 0);
  EXPECT_EQ(ranges.x.to, 10);
  // Not flagged: as configured.
  EXPECT_EQ(ranges.y.from, -3);
  EXPECT_EQ(ranges.y.to, 4);
  EXPECT_EQ(ranges.z.from, 7);
  EXPECT_EQ(ranges.z.to, 8);
  // The configuration itself is left alone.
  EXPECT_EQ(config.scales.ranges.x.to, 10);
  EXPECT_EQ(config.scales.ranges.x.from, 0);
}

TEST_F(Autoscale, PassesOverOneHugeExtreme) {
  auto scan = x_zero_to_ten();
  scan.insert(scan.begin() + 4, {1e308, 0, 0});
  scan.push_back({-1e308, 0, 0});
  use_data(data_file({scan}));
  const DataRanges ranges = run(true, false, false);
  EXPECT_EQ(report, head() + "Column 1:\t-1e+308\t0 ..\t10\t1e+308\n");
  EXPECT_EQ(ranges.x.from, 0);
  EXPECT_EQ(ranges.x.to, 10);
}

// Scans play no part (first_scan is not applied), lines before first_line are skipped unread,
// and every take_nth_point-th point is used from the first.
TEST_F(Autoscale, ReadsFromTheFirstLineOverAllScans) {
  use_data("note\nnot a data line\n\n5 1 0\n6 2 0\n\n7 3 0\n8 4 0\n9 8 0\n");
  config.data.first_line = 4;
  config.data.first_scan = 2;
  config.data.take_nth_point = 2;
  const DataRanges ranges = run(true, true, false);
  EXPECT_EQ(report, head() + "Column 1:\t5\t7 ..\t7\t9\nColumn 2:\t1\t3 ..\t3\t8\n");
  EXPECT_EQ(ranges.x.from, 5);
  EXPECT_EQ(ranges.x.to, 9);
  EXPECT_EQ(ranges.y.from, 1);
  EXPECT_EQ(ranges.y.to, 8);
}

// Where a value ends scans, thinning starts afresh with each scan as in the map: the points of
// scans 0 1 2 | 5 6 7 taken every second are 0 2 | 5 7, not 0 2 6. A blank line also ends a scan.
TEST_F(Autoscale, ThinsWithinEachScanWhereAValueEndsScans) {
  config.data.first_line = 1;
  config.data.take_nth_point = 2;
  for (const char* text : {"0 0 0\n1 0 0\n2 0 0\n5 1 0\n6 1 0\n7 1 0\n",
                           "0 0 0\n1 0 0\n2 0 0\n\n5 0 0\n6 0 0\n7 0 0\n"}) {
    use_data(text);
    scan_break = ScanBreak::y;
    EXPECT_EQ(run(true, false, false).x.to, 7) << text;
    EXPECT_EQ(report, head() + "Column 1:\t0\t2 ..\t5\t7\n") << text;
  }
  // The same data with scans at blank lines only: the count goes on over the whole data.
  use_data("0 0 0\n1 0 0\n2 0 0\n5 1 0\n6 1 0\n7 1 0\n");
  scan_break = ScanBreak::blank_line;
  EXPECT_EQ(run(true, false, false).x.to, 6);
  // With x ending scans, every point starts one.
  scan_break = ScanBreak::x;
  EXPECT_EQ(run(true, false, false).x.to, 7);
  EXPECT_EQ(run(true, false, false).points, 6u);
}

TEST_F(Autoscale, NamesAFormulaByItsText) {
  use_data(data_file({{{1, 2, 0}, {3, 4, 0}, {-1, 0.5, 0}}}));
  set_column_source(config.data.columns, "$1 * $2", 3);
  const DataRanges ranges = run(false, false, true);
  EXPECT_EQ(report, head() + "$1*$2:\t-0.5\t2 ..\t2\t12\n");
  EXPECT_EQ(ranges.z.from, -0.5);
  EXPECT_EQ(ranges.z.to, 12);
}

TEST_F(Autoscale, ReadsACompressedFile) {
  use_data(data_file({x_zero_to_ten()}));
  const std::string plain = *config.data.input_file;
  ASSERT_TRUE(test::gzip_file(plain, plain + ".gz"));
  config.data.input_file = plain + ".gz";
  EXPECT_EQ(run(true, false, false).x.to, 10);
  EXPECT_EQ(report, head() + "Column 1:\t0\t1 ..\t9\t10\n");
}

struct LogCase {
  const char* what;
  std::vector<double> z;  ///< The z values of the data.
  bool z_flagged;
  Range before;  ///< The configured z range.
  Range after;
};

const LogCase log_cases[] = {
    {"lower end and the next value not positive", {-5, 0, 2, 8}, true, {0, 10}, {1e-35, 8}},
    {"lower end not positive: the next value", {-5, 0.5, 2, 8}, true, {0, 10}, {0.5, 8}},
    {"positive range found", {1, 100}, true, {0, 10}, {1, 100}},
    {"all negative: both ends replaced", {-8, -2}, true, {0, 10}, {1e-35, 1e35}},
    {"z not read: positive ends stay", {1, 2}, false, {2, 500}, {2, 500}},
    {"z not read: upper end not positive", {1, 2}, false, {2, -1}, {2, 1e35}},
    // The lower end becomes the start value of an unread z; the upper end is raised once, and
    // the layout then refuses the range.
    {"z not read: lower end not positive", {1, 2}, false, {0, 10}, {1e308, 100}},
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.what; }

class AutoscaleLogZ : public Autoscale, public testing::WithParamInterface<LogCase> {};

TEST_P(AutoscaleLogZ, KeepsTheZRangePositive) {
  const LogCase& c = GetParam();
  std::vector<test::DataPoint> scan;
  for (std::size_t i = 0; i < c.z.size(); ++i) scan.push_back({double(i), 0, c.z[i]});
  use_data(data_file({scan}));
  config.scales.log_z = true;
  config.scales.ranges.z = c.before;
  const DataRanges ranges = run(true, false, c.z_flagged);
  EXPECT_EQ(ranges.z.from, c.after.from);
  EXPECT_EQ(ranges.z.to, c.after.to);
}

INSTANTIATE_TEST_SUITE_P(Table, AutoscaleLogZ, testing::ValuesIn(log_cases));

struct RefusedCase {
  const char* what;
  std::string data;
  const char* y_source;  // nullptr: column 2
  bool y;                // y is autoscaled, else x
  const char* report;    // the extremes reported before the failure
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }

const RefusedCase refused_cases[] = {
    {"a single x value", data_file({{{3, 0, 0}, {3, 1, 0}}, {{3, 2, 0}}}), nullptr, false,
     "Column 1:\t3\t1e+308 ..\t1e+308\t1e+308\n",
     "Autoscale: the data give no usable range for X\n"},
    {"no point at all", "note\nnote\n", nullptr, false,
     "Column 1:\t1e+308\t1e+308 ..\t1e+308\t1e+308\n",
     "Autoscale: the data give no usable range for X\n"},
    {"one value besides a huge one", data_file({{{1e308, 0, 0}, {2, 0, 0}}}), nullptr, false,
     "Column 1:\t2\t1e+308 ..\t1e+308\t1e+308\n",
     "Autoscale: the data give no usable range for X\n"},
    {"the constant 0", data_file({x_zero_to_ten()}), "$0", true,
     "(null):\t0\t1e+308 ..\t1e+308\t1e+308\n",
     "Autoscale: the data give no usable range for Y\n"},
    {"a range too wide to subtract", data_file({{{-9e307, 0, 0}, {9e307, 0, 0}}}), nullptr, false,
     "Column 1:\t-9e+307\t9e+307 ..\t9e+307\t9e+307\n",
     "Autoscale: the data give no usable range for X\n"},
};

class AutoscaleRefused : public Autoscale, public testing::WithParamInterface<RefusedCase> {};

TEST_P(AutoscaleRefused, DataWithoutAUsableRange) {
  const RefusedCase& c = GetParam();
  use_data(c.data);
  if (c.y_source != nullptr) set_column_source(config.data.columns, c.y_source, 2);
  const Failure failure = refusal(!c.y, c.y, false);
  EXPECT_EQ(report, head() + c.report);
  EXPECT_EQ(failure.message, c.message);
  EXPECT_EQ(failure.stream, ConsoleStream::err);
  EXPECT_EQ(failure.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, AutoscaleRefused, testing::ValuesIn(refused_cases));

// The map reads the data again after the pass; these sources would then be empty.
TEST_F(Autoscale, RefusesSourcesThatCannotBeReadTwice) {
  for (const std::string name : {"-", "<cat data.dat"}) {
    config.data.input_file = name;
    const Failure failure = refusal(true, false, false);
    EXPECT_EQ(report, "") << name;
    EXPECT_EQ(failure.message,
              "Autoscale cannot read " + name +
                  ": data from standard input or a command cannot be read a second time for the "
                  "map\n");
    EXPECT_EQ(failure.stream, ConsoleStream::err);
    EXPECT_EQ(failure.exit_code, 1);
  }
}

}  // namespace
}  // namespace quorix
