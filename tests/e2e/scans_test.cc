// End to end: where scans break. Rows of x, y, z without blank lines (a CSV as spreadsheets and
// numeric libraries write it) drawn with --scans x, y or auto give the map of the same data with
// blank lines, from every source and in every form; a map that draws no cell says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "test_util/rendering.h"

namespace quorix {
namespace {

using Args = std::vector<std::string>;

// `text` without its blank lines.
std::string without_blank_lines(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(" \t\r\n") != std::string::npos) out += line;
    start = end;
  }
  return out;
}

// 9 ragged scans (of 12 points less up to 6; 84 points), y outer, two note lines before them: the
// surface z = 2 + sin(x) cos(y/2).
std::string rows_of_y(const std::string& separator = " ") {
  return test::grid_data(
      {.scans = 9,
       .points = 12,
       .ragged = {.cycle = 4, .step = 2, .side = test::ShortEnd::both},
       .z = [](const test::GridPoint& p) { return 2 + std::sin(p.x) * std::cos(p.y / 2); },
       .separator = separator});
}

// The same kind of data with x outer, y inner: scan i holds x = i and y = 0, 1, ... .
std::string columns_of_x() {
  std::string text = "note one\nnote two\n";
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 6 + i % 3; ++j) {
      char line[64];
      std::snprintf(line, sizeof line, "%d %d %.6g\n", i, j, 1 + 0.1 * i * j);
      text += line;
    }
    text += "\n";
  }
  return text;
}

// The report's statistics without the line count (data without blank lines have fewer lines).
std::string scan_statistics(const std::string& err) {
  const std::size_t at = err.find("Data file has ");
  if (at == std::string::npos) return "(no statistics)";
  const std::size_t from = err.find(" and ", at);
  return err.substr(from, err.find('\n', from) - from);
}

class ScansDocument : public test::FolderTest {
 protected:
  // Draws `data` (a file of the folder, or "-" with `input`) with `options` into `document`;
  // the run must succeed. Its result stays in `last`.
  std::string draw(const std::string& data, const Args& options, const std::string& document,
                   const std::string& input = "") {
    Args args{"-i", data, "-o", document};
    args.insert(args.end(), options.begin(), options.end());
    last = test::run_quorix(folder, args, input);
    EXPECT_EQ(last.exit_code, 0) << last.err;
    return test::without_command_line(read(document));
  }
  test::RunResult last;
};

TEST_F(ScansDocument, RowsWithoutBlankLinesDrawTheMapOfBlankLinesInEveryForm) {
  write("blank.dat", rows_of_y());
  write("rows.dat", without_blank_lines(rows_of_y()));
  write("rows.csv", without_blank_lines(rows_of_y(",")));
  for (const Args& form : {Args{}, Args{"-S"}, Args{"-R", "0.3"}, Args{"--image=72"},
                           Args{"-a", "xyz", "-FC"}, Args{"-r", "3", "1", "2"},
                           Args{"-r", "3", "2", "-3"}}) {
    const std::string expected = draw("blank.dat", form, "blank.ps");
    const std::string statistics = scan_statistics(last.err);
    for (const char* data : {"rows.dat", "rows.csv"}) {
      for (const char* way : {"y", "auto", "Y"}) {
        Args options = form;
        options.insert(options.end(), {"--scans", way});
        SCOPED_TRACE(std::string(data) + " --scans " + way + " after " + std::to_string(form.size()) +
                     " words");
        EXPECT_EQ(draw(data, options, "rows.ps"), expected);
        EXPECT_EQ(scan_statistics(last.err), statistics);
        EXPECT_EQ(test::count_of(last.err, "hint:"), 0) << last.err;
      }
    }
    // A blank line ends a scan under --scans y too.
    Args options = form;
    options.insert(options.end(), {"--scans", "y"});
    EXPECT_EQ(draw("blank.dat", options, "again.ps"), expected);
  }
}

TEST_F(ScansDocument, FromEverySourceTheDataAreReadOnce) {
  write("blank.dat", rows_of_y(","));
  write("rows.csv", without_blank_lines(rows_of_y(",")));
  ASSERT_TRUE(test::gzip_file(path("rows.csv"), path("rows.csv.gz")));
  const std::string rows = read("rows.csv");
  for (const Args& options : {Args{"--scans", "auto"}, Args{"--modern"}, Args{"--modern", "-S"}}) {
    const std::string expected = draw("blank.dat", options, "blank.ps");
    EXPECT_EQ(test::count_of(last.err, "Scans end"), 0);
    for (const char* source : {"rows.csv", "rows.csv.gz", "-", "<cat rows.csv"}) {
      SCOPED_TRACE(std::string(source) + " " + options.back());
      EXPECT_EQ(draw(source, options, "rows.ps", rows), expected);
      EXPECT_EQ(scan_statistics(last.err), " and 9 scans, max. nb of pts in one scan 12");
      // The choice is told once, from wherever the data were looked at.
      EXPECT_EQ(test::count_of(last.err, "Scans end where column 2 changes (--scans y): no blank "
                                         "line in the first 84 points\n"),
                1)
          << last.err;
    }
  }
}

TEST_F(ScansDocument, EitherOrderOfTheLoopsAndFormulasThatChooseTheColumns) {
  write("blank.dat", columns_of_x());
  write("rows.dat", without_blank_lines(columns_of_x()));
  const std::string expected = draw("blank.dat", {}, "blank.ps");
  EXPECT_EQ(draw("rows.dat", {"--scans", "x"}, "x.ps"), expected);
  EXPECT_EQ(draw("rows.dat", {"--scans", "auto"}, "auto.ps"), expected);
  EXPECT_EQ(scan_statistics(last.err), " and 8 scans, max. nb of pts in one scan 8");
  // The formulas pick the columns first; the scans break where the chosen y (column 1) changes.
  const Args swapped{"-X", "$2", "-Y", "$1*2", "-y", "0", "20"};
  const std::string expected_swapped = draw("blank.dat", swapped, "blank_swapped.ps");
  Args options = swapped;
  options.insert(options.end(), {"--scans", "y"});
  EXPECT_EQ(draw("rows.dat", options, "swapped.ps"), expected_swapped);
  options.back() = "auto";
  EXPECT_EQ(draw("rows.dat", options, "swapped_auto.ps"), expected_swapped);
}

TEST_F(ScansDocument, AMissingCoordinateStartsNoScan) {
  // The third point of the second scan has no y: it stays in its scan.
  std::string blank = rows_of_y();
  const std::size_t second = blank.find("\n\n") + 2;
  const std::size_t third = blank.find('\n', blank.find('\n', second) + 1) + 1;
  const std::size_t y_at = blank.find(' ', third) + 1;
  blank.replace(y_at, blank.find(' ', y_at) - y_at, "nan");
  write("blank.dat", blank);
  write("rows.dat", without_blank_lines(blank));
  const std::string expected = draw("blank.dat", {}, "blank.ps");
  EXPECT_EQ(draw("rows.dat", {"--scans", "y"}, "rows.ps"), expected);
  EXPECT_EQ(scan_statistics(last.err), " and 9 scans, max. nb of pts in one scan 12");
}

TEST_F(ScansDocument, ALastScanOfOnePointIsCountedAsWithBlankLines) {
  // Its point is held over when the data have ended: the map reads it as the scan it is.
  const std::string blank = rows_of_y() + "4 20 1\n";
  write("blank.dat", blank);
  write("rows.dat", without_blank_lines(blank));
  const std::string expected = draw("blank.dat", {}, "blank.ps");
  EXPECT_EQ(scan_statistics(last.err), " and 10 scans, max. nb of pts in one scan 12");
  EXPECT_EQ(draw("rows.dat", {"--scans", "y"}, "rows.ps"), expected);
  EXPECT_EQ(scan_statistics(last.err), " and 10 scans, max. nb of pts in one scan 12");
}

TEST_F(ScansDocument, AWrongLineIsReportedOnItsOwnLine) {
  std::string rows = without_blank_lines(rows_of_y());
  // Line 20, in the second scan, a few points after the first point that was held over.
  std::size_t at = 0;
  for (int line = 1; line < 20; ++line) at = rows.find('\n', at) + 1;
  rows.insert(at, "5 x 1\n");
  write("rows.dat", rows);
  const test::RunResult result =
      test::run_quorix(folder, {"-i", "rows.dat", "-o", "rows.ps", "--scans", "y"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.ends_with(
      "Wrong line on line 20\n  column 2: found \"x\" where a number was expected\n"))
      << result.err;
}

TEST_F(ScansDocument, AMapWithoutCellsSaysWhyOnce) {
  write("rows.csv", without_blank_lines(rows_of_y(",")));
  write("blank.dat", rows_of_y());
  struct Case {
    Args options;
    const char* data;
    const char* hint;
  };
  const Case cases[] = {
      {{}, "rows.csv",
       "hint: no cell drawn: the data hold one scan of 84 points (no blank line between scans); "
       "--scans y breaks scans where column 2 changes\n"},
      {{"--scans", "x"}, "rows.csv",
       "hint: no cell drawn: each of the 84 scans holds a single point; --scans y breaks scans "
       "where column 2 changes\n"},
      {{"-x", "20", "30"}, "blank.dat",
       "hint: no cell drawn: none of the 84 points lies inside the x/y ranges; -a xyz fits the "
       "ranges to the data\n"},
      {{"-Z", "sqrt(-z)"}, "blank.dat",
       "hint: no cell drawn: every z value is missing; --missing-color C draws their cells\n"},
      {{"-r", "500", "1", "1"}, "blank.dat", "hint: no cell drawn: no data point was read\n"},
  };
  for (const Case& c : cases) {
    Args args{"-i", c.data, "-o", "map.ps"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::RunResult result = test::run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("\n" + std::string(c.hint)), std::string::npos) << result.err;
    EXPECT_EQ(test::count_of(result.err, "hint:"), 1) << result.err;
    EXPECT_EQ(test::count_of(read("map.ps"), " h\n"), 0);
  }
  // The statistics line counts the one scan's points, just before the hint.
  const test::RunResult csv = test::run_quorix(folder, {"-i", "rows.csv", "-o", "map.ps"});
  EXPECT_NE(csv.err.find("Data file has 87 lines and 1 scans, max. nb of pts in one scan 84\n"
                         "hint: no cell drawn: the data hold one scan"),
            std::string::npos)
      << csv.err;
}

// The real data sets of tests/real_data: each CSV draws the map of its blank-line twin.
class ScansRealData : public test::RenderingTest {};

TEST_F(ScansRealData, EachCsvDrawsTheMapOfItsBlankLineFile) {
  const std::string where = test::source_dir() + "/tests/real_data/";
  struct Case {
    const char* stem;
    const char* hint;
  };
  for (const Case& c :
       {Case{"topobathy", "the data hold one scan of 2759 points (no blank line between scans); "
                          "--scans y breaks scans where column 2 changes"},
        Case{"jacksboro_dem", "the data hold one scan of 3943 points (no blank line between "
                              "scans); --scans y breaks scans where column 2 changes"},
        Case{"mri_s1045", "the data hold one scan of 4095 points (no blank line between scans); "
                          "--scans x breaks scans where column 1 changes"}}) {
    SCOPED_TRACE(c.stem);
    const std::string csv = where + c.stem + ".csv", blank = where + c.stem + ".dat";
    draw({"--modern", "-i", csv, "-o", "csv.ps"});
    draw({"--modern", "-i", blank, "-o", "blank.ps"});
    EXPECT_EQ(test::without_command_line(read("csv.ps")),
              test::without_command_line(read("blank.ps")));
    EXPECT_TRUE(test::same_pixels(render("csv.ps"), render("blank.ps")));
    // Without --modern the CSV's scans end at blank lines only: one scan, and the hint.
    const test::RunResult legacy = test::run_quorix(folder, {"-i", csv, "-o", "legacy.ps"});
    EXPECT_EQ(legacy.exit_code, 0);
    EXPECT_NE(legacy.err.find(std::string("hint: no cell drawn: ") + c.hint + "\n"),
              std::string::npos)
        << legacy.err;
  }
}

}  // namespace
}  // namespace quorix
