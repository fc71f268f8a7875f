// Tests of the autoscale pass: the extremes it reports and the ranges it stores.
#include "input/autoscale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fatal_report.h"
#include "config/config.h"
#include "config/column_sources.h"
#include "test_util.h"
#include "util/number_format.h"

namespace quorix {
namespace {

using test::capture_only;
using test::exactly;
using test::Stream;

/// A data file: two note lines, then one line per point with x, y and z, scans separated by a
/// blank line. The last line has no line end when `final_line_end` is off.
std::string data_file(const std::vector<std::vector<std::vector<double>>>& scans,
                      bool final_line_end = true) {
  std::string text = "note one\nnote two\n";
  for (std::size_t s = 0; s < scans.size(); ++s) {
    if (s > 0) text += '\n';
    for (const auto& point : scans[s]) {
      for (std::size_t i = 0; i < point.size(); ++i)
        text += (i > 0 ? " " : "") + general_text(point[i], 17);
      text += '\n';
    }
  }
  if (!final_line_end && !text.empty()) text.pop_back();
  return text;
}

/// One scan with x = 0, 1, ..., 10 and y, z = 0.
std::vector<std::vector<double>> x_zero_to_ten() {
  std::vector<std::vector<double>> scan;
  for (int i = 0; i <= 10; ++i) scan.push_back({double(i), 0, 0});
  return scan;
}

class Autoscale : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    folder = test::make_temp_folder();
  }

  /// Writes the data file and makes it the run's input.
  void use_data(const std::string& text, const std::string& name = "data.dat") {
    test::write_file(folder + "/" + name, text);
    settings.input_data_file = folder + "/" + name;
  }

  /// Runs the pass with the given flags; returns what it wrote on the error stream.
  std::string run(bool x, bool y, bool z) {
    settings.autoscale = AutoscaleFlags{x, y, z};
    testing::internal::CaptureStderr();
    run_autoscale();
    return testing::internal::GetCapturedStderr();
  }

  /// The report's head for the current data file.
  std::string head() const {
    return "Autoscale: reading from " + *settings.input_data_file +
           "\n** Results of autoscaling (min and max): **\n";
  }

  std::string folder;
};

// The last point has no line end: it must count all the same.
TEST_F(Autoscale, ReportsExtremesAndStoresTheRange) {
  use_data(data_file({x_zero_to_ten()}, false));
  EXPECT_EQ(run(true, false, false), head() + "Column 1:\t0\t1 ..\t9\t10\n");
  EXPECT_EQ(settings.rangeX.from, 0);
  EXPECT_EQ(settings.rangeX.to, 10);
  EXPECT_EQ(settings.rangeY.to, 10);  // not flagged: untouched
}

TEST_F(Autoscale, PassesOverOneHugeExtreme) {
  auto scan = x_zero_to_ten();
  scan.insert(scan.begin() + 4, {1e308, 0, 0});
  scan.push_back({-1e308, 0, 0});
  use_data(data_file({scan}));
  EXPECT_EQ(run(true, false, false), head() + "Column 1:\t-1e+308\t0 ..\t10\t1e+308\n");
  EXPECT_EQ(settings.rangeX.from, 0);
  EXPECT_EQ(settings.rangeX.to, 10);
}

// Scans play no part (from_scan is not applied), lines before from_line are skipped unread, and
// every take_nth_point-th point is used from the first.
TEST_F(Autoscale, ReadsFromTheFirstLineOverAllScans) {
  use_data("note\nnot a data line\n\n5 1 0\n6 2 0\n\n7 3 0\n8 4 0\n9 8 0\n");
  settings.from_line = 4;
  settings.from_scan = 2;
  settings.take_nth_point = 2;
  column_spec.point_countdown = 5;  // whatever an earlier reading left
  EXPECT_EQ(run(true, true, false),
            head() + "Column 1:\t5\t7 ..\t7\t9\nColumn 2:\t1\t3 ..\t3\t8\n");
  EXPECT_EQ(settings.rangeX.from, 5);
  EXPECT_EQ(settings.rangeX.to, 9);
  EXPECT_EQ(settings.rangeY.from, 1);
  EXPECT_EQ(settings.rangeY.to, 8);
}

TEST_F(Autoscale, NamesAFormulaByItsText) {
  use_data(data_file({{{1, 2, 0}, {3, 4, 0}, {-1, 0.5, 0}}}));
  set_column_source("$1 * $2", 3);
  EXPECT_EQ(run(false, false, true), head() + "$1*$2:\t-0.5\t2 ..\t2\t12\n");
  EXPECT_EQ(settings.rangeZ.from, -0.5);
  EXPECT_EQ(settings.rangeZ.to, 12);
}

TEST_F(Autoscale, ReadsACompressedFile) {
  use_data(data_file({x_zero_to_ten()}));
  const std::string plain = *settings.input_data_file;
  ASSERT_EQ(
      std::system(("gzip -c " + test::shell_quote(plain) + " > " + test::shell_quote(plain + ".gz"))
                      .c_str()),
      0);
  settings.input_data_file = plain + ".gz";
  EXPECT_EQ(run(true, false, false), head() + "Column 1:\t0\t1 ..\t9\t10\n");
  EXPECT_EQ(settings.rangeX.to, 10);
}

struct LogCase {
  const char* what;
  std::vector<double> z;  ///< The z values of the data.
  bool z_flagged;
  Range before;  ///< rangeZ before the pass.
  Range after;
};

const LogCase log_cases[] = {
    {"lower end and the next value not positive", {-5, 0, 2, 8}, true, {0, 10}, {1e-35, 8}},
    {"lower end not positive: the next value", {-5, 0.5, 2, 8}, true, {0, 10}, {0.5, 8}},
    {"positive range found", {1, 100}, true, {0, 10}, {1, 100}},
    {"all negative: both ends replaced", {-8, -2}, true, {0, 10}, {1e-35, 1e35}},
    {"z not read: positive ends stay", {1, 2}, false, {2, 500}, {2, 500}},
    // The lower end becomes the start value of an unread z; the upper end is raised once, and
    // the layout then refuses the range.
    {"z not read: lower end not positive", {1, 2}, false, {0, 10}, {1e308, 100}},
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.what; }

class AutoscaleLogZ : public Autoscale, public testing::WithParamInterface<LogCase> {};

TEST_P(AutoscaleLogZ, KeepsTheZRangePositive) {
  const LogCase& c = GetParam();
  std::vector<std::vector<double>> scan;
  for (std::size_t i = 0; i < c.z.size(); ++i) scan.push_back({double(i), 0, c.z[i]});
  use_data(data_file({scan}));
  settings.logZ = 1;
  settings.rangeZ = c.before;
  run(true, false, c.z_flagged);
  EXPECT_EQ(settings.rangeZ.from, c.after.from);
  EXPECT_EQ(settings.rangeZ.to, c.after.to);
}

INSTANTIATE_TEST_SUITE_P(Table, AutoscaleLogZ, testing::ValuesIn(log_cases));

TEST_F(Autoscale, RefusesDataWithoutARange) {
  const auto refused = [&](const std::string& data, bool y, const std::string& report) {
    use_data(data);
    settings.autoscale = AutoscaleFlags{!y, y, false};
    EXPECT_EXIT(
        {
          capture_only(Stream::err);
          run_autoscale();
        },
        testing::ExitedWithCode(1), exactly(head() + report))
        << data;
  };
  refused(data_file({{{3, 0, 0}, {3, 1, 0}}, {{3, 2, 0}}}), false,
          "Column 1:\t3\t1e+308 ..\t1e+308\t1e+308\n"
          "Autoscale: the data give no usable range for X\n");
  refused("note\nnote\n", false,
          "Column 1:\t1e+308\t1e+308 ..\t1e+308\t1e+308\n"
          "Autoscale: the data give no usable range for X\n");
  refused(data_file({{{1e308, 0, 0}, {2, 0, 0}}}), false,
          "Column 1:\t2\t1e+308 ..\t1e+308\t1e+308\n"
          "Autoscale: the data give no usable range for X\n");
  set_column_source("$0", 2);
  refused(data_file({x_zero_to_ten()}), true,
          "(null):\t0\t1e+308 ..\t1e+308\t1e+308\n"
          "Autoscale: the data give no usable range for Y\n");
}

// The map reads the data again after the pass; these sources would then be empty.
TEST_F(Autoscale, RefusesSourcesThatCannotBeReadTwice) {
  for (const std::string name : {"-", "<cat data.dat"}) {
    settings.input_data_file = name;
    settings.autoscale = AutoscaleFlags{true, false, false};
    EXPECT_EXIT(
        {
          capture_only(Stream::err);
          run_autoscale();
        },
        testing::ExitedWithCode(1),
        exactly("Autoscale cannot read " + name +
                ": data from standard input or a command cannot be read a second time for the "
                "map\n"));
  }
}

}  // namespace
}  // namespace quorix
