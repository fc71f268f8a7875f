// End to end: data as people have them (commas, semicolons, nan), the hints on the error stream
// and the report that says what is wrong with a data line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

using test::run_quorix;

// Two note lines and two scans of three points over the default ranges, columns separated by
// `separator`; `z` gives the six z values.
std::string data(const std::string& separator = " ",
                 const std::vector<std::string>& z = {"1", "2", "3", "4", "5", "6"},
                 const std::string& notes = "note one\nnote two\n") {
  return test::grid_data({.scans = 2, .points = 3, .notes = notes, .z_words = z,
                          .separator = separator, .blank_after_last_scan = false});
}

using test::count_of;

// The error stream without the elapsed time, which differs from run to run.
std::string without_elapsed_time(const std::string& err) {
  const std::size_t at = err.find("Elapsed time: ");
  if (at == std::string::npos) return err;
  return err.substr(0, at) + err.substr(err.find('\n', at) + 1);
}

// Whether `text` holds `line` as a whole line.
bool has_line(const std::string& text, const std::string& line) {
  return text.starts_with(line + '\n') || text.find('\n' + line + '\n') != std::string::npos;
}

class DataFormats : public test::FolderTest {
 protected:
  // Writes `text` as the data file "data" in a fresh folder and draws it into out.ps with the
  // extra options; the run's document is left in `document`.
  test::RunResult draw(const std::string& text, const std::vector<std::string>& options = {},
                       const std::string& setup = "") {
    const std::string where = path("run" + std::to_string(++runs));
    std::filesystem::create_directory(where);
    test::write_file(where + "/data", text);
    std::vector<std::string> args;
    if (!setup.empty()) {
      test::write_file(where + "/setup.qrx", setup);
      args.push_back("setup.qrx");
    }
    args.insert(args.end(), {"-i", "data", "-o", "out.ps"});
    args.insert(args.end(), options.begin(), options.end());
    const test::RunResult result = run_quorix(where, args);
    document = test::read_file(where + "/out.ps");
    return result;
  }
  std::string document;
  int runs = 0;
};

TEST_F(DataFormats, CommaAndSemicolonColumnsGiveTheMapOfBlankColumns) {
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"-S"}, {"-R", "0.5"}, {"-a", "xyz"}}) {
    const test::RunResult blanks = draw(data(" "), options);
    ASSERT_EQ(blanks.exit_code, 0) << blanks.err;
    const std::string blank_document = document;
    for (const char* separator : {",", ";", ", ", " ; "}) {
      const test::RunResult separated = draw(data(separator), options);
      EXPECT_EQ(separated.exit_code, 0) << separated.err;
      EXPECT_EQ(without_elapsed_time(separated.err), without_elapsed_time(blanks.err)) << separator;
      EXPECT_EQ(document, blank_document) << separator;
    }
  }
}

TEST_F(DataFormats, AMissingValueLeavesItsQuadranglesOutAndTheRunGoesOn) {
  const test::RunResult all = draw(data());
  ASSERT_EQ(all.exit_code, 0) << all.err;
  EXPECT_EQ(count_of(document, " h\n"), 2);
  // The point in the middle of the first scan is a corner of both quadrangles; the last point of
  // the second scan of one.
  for (const char* word : {"nan", "NaN", "NAN"}) {
    const test::RunResult middle = draw(data(",", {"1", word, "3", "4", "5", "6"}));
    EXPECT_EQ(middle.exit_code, 0) << middle.err;
    EXPECT_EQ(count_of(document, " h\n"), 0) << word;
    const test::RunResult corner = draw(data(" ", {"1", "2", "3", "4", "5", word}));
    EXPECT_EQ(corner.exit_code, 0) << corner.err;
    EXPECT_EQ(count_of(document, " h\n"), 1) << word;
    EXPECT_EQ(without_elapsed_time(corner.err), without_elapsed_time(all.err));
  }
  // A z formula without a number is missing too; inf is a number beyond every range.
  EXPECT_EQ(draw(data(), {"-Z", "sqrt(z-1.5)"}).exit_code, 0);
  EXPECT_EQ(count_of(document, " h\n"), 1);
  EXPECT_EQ(draw(data(" ", {"inf", "2", "3", "4", "5", "6"})).exit_code, 0);
  EXPECT_EQ(count_of(document, " h\n"), 2);
}

TEST_F(DataFormats, NoteLinesThatLookLikeDataGetAHint) {
  const std::string hint =
      "hint: lines 1 and 2 look like data but are shown as notes; -N n -r 1 1 1 reads them as "
      "data";
  const std::string numbers = "0 0 7\n5 0 7\n";
  const test::RunResult numeric = draw(data(" ", {"1", "2", "3", "4", "5", "6"}, numbers));
  EXPECT_EQ(numeric.exit_code, 0) << numeric.err;
  EXPECT_TRUE(has_line(numeric.err, "Reading file data and writing gray file out.ps\n" + hint))
      << numeric.err;
  EXPECT_EQ(count_of(numeric.err, "hint:"), 1);
  EXPECT_EQ(document.find("hint"), std::string::npos);
  // Comma lines and missing values look like data as well.
  EXPECT_TRUE(has_line(draw(data(",", {"1", "2", "3", "4", "5", "6"}, "0,0,nan\n5,0,7\n")).err,
                       hint));

  // Text notes, or no notes shown, give none.
  EXPECT_EQ(count_of(draw(data()).err, "hint:"), 0);
  EXPECT_EQ(
      count_of(draw(data(" ", {"1", "2", "3", "4", "5", "6"}, numbers), {"-N", "n"}).err, "hint:"),
      0);
  // And what the hint says does what it says: the two lines become points of the first scan.
  const test::RunResult as_data =
      draw(data(" ", {"1", "2", "3", "4", "5", "6"}, numbers), {"-N", "n", "-r", "1", "1", "1"});
  EXPECT_EQ(count_of(as_data.err, "hint:"), 0);
  EXPECT_NE(as_data.err.find("max. nb of pts in one scan 5\n"), std::string::npos) << as_data.err;
}

TEST_F(DataFormats, PointsOutsideTheRangesGetAHint) {
  // One point beyond the x range, two z values beyond the z range.
  const test::RunResult outside = draw(data(" ", {"1", "2", "30", "4", "5", "-3"}), {"-x", "0", "9"});
  ASSERT_EQ(outside.exit_code, 0) << outside.err;
  EXPECT_TRUE(has_line(outside.err,
                       "Data file has 10 lines and 2 scans, max. nb of pts in one scan 3\n"
                       "hint: 2 of 6 points lie outside the x/y ranges, 2 z values outside the z "
                       "range; -a xyz fits the ranges to the data"))
      << outside.err;
  EXPECT_EQ(count_of(outside.err, "hint:"), 1);
  EXPECT_EQ(document.find("hint"), std::string::npos);

  const test::RunResult z_only = draw(data(" ", {"1", "2", "30", "4", "5", "6"}));
  EXPECT_TRUE(has_line(z_only.err, "hint: 1 of 6 z values lies outside the z range; -a xyz fits "
                                   "the ranges to the data"))
      << z_only.err;

  // Inside, or fitted to the data: none.
  EXPECT_EQ(count_of(draw(data()).err, "hint:"), 0);
  EXPECT_EQ(
      count_of(draw(data(" ", {"1", "2", "30", "4", "5", "-3"}), {"-x", "0", "9", "-a", "xyz"}).err,
               "hint:"),
      0);
  // A missing value lies nowhere.
  EXPECT_EQ(count_of(draw(data(" ", {"1", "nan", "3", "4", "5", "6"})).err, "hint:"), 0);
}

TEST_F(DataFormats, AMisspeltSetupKeyGetsAHint) {
  const std::string setup = "quorix_version: 1\ntitel: Map\nFoo: 12\nrangeZ: 0 10\nEND\n";
  const test::RunResult result = draw(data(), {}, setup);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("Unknown label: TITEL:\nhint: did you mean `title:`?\n"
                            "Unknown label: MAP\nUnknown label: FOO:\nUnknown label: 12\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(count_of(result.err, "hint:"), 1);
  EXPECT_EQ(count_of(draw(data(), {}, "quorix_version: 1\nFoo: 12\nEND\n").err, "hint:"), 0);
}

struct WrongLineCase {
  const char* what;
  const char* line;
  const char* report;
};

TEST_F(DataFormats, AWrongLineIsReportedWithWhatWasWrong) {
  const WrongLineCase cases[] = {
      {"a word", "5,x1,1\n",
       "Wrong line on line 7\n  column 2: found \"x1\" where a number was expected\n"},
      {"a short line", "5 1\n",
       "not enough columns [ line 7 ]\n  the line has 2 columns where 3 are needed\n"},
      {"decimal commas", "5,5;1,5;1\n",
       "Wrong line on line 7\n  column 3 follows \";\", column 2 followed \",\"; one separator "
       "per line (decimal commas are not read)\n"},
      {"a hexadecimal number", "0x1p3 1 5\n",
       "Wrong line on line 7\n  column 1: found \"0x1p3\" where a number was expected\n"},
  };
  for (const WrongLineCase& c : cases) {
    std::string text = data();
    text.insert(text.find("\n\n") + 2, c.line);  // the first line of the second scan
    const test::RunResult result = draw(text);
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_TRUE(result.err.ends_with(c.report)) << c.what << ": " << result.err;
  }
}

TEST_F(DataFormats, LinesOfAnyLengthCountAsOneLineEach) {
  // 20000 further columns on every data line, and note lines as long: the map and the report are
  // those of the short lines.
  const std::string notes = std::string(40000, 'n') + "\n" + std::string(40000, 'o') + "\n";
  std::string extra;
  for (int i = 0; i < 20000; ++i) extra += " 9";
  const test::RunResult short_lines = draw(data(" ", {"1", "2", "3", "4", "5", "6"}, notes));
  const std::string short_document = document;
  const test::RunResult long_lines = draw(data(" ", {"1" + extra, "2" + extra, "3" + extra,
                                                     "4" + extra, "5" + extra, "6" + extra},
                                               notes));
  EXPECT_EQ(long_lines.exit_code, 0);
  EXPECT_EQ(document, short_document);
  EXPECT_EQ(without_elapsed_time(long_lines.err), without_elapsed_time(short_lines.err));
  EXPECT_TRUE(has_line(long_lines.err, "Data file has 10 lines and 2 scans, max. nb of pts in "
                                       "one scan 3"))
      << long_lines.err;

  // A heading that long is passed over as one line: a wrong line after it is named rightly.
  std::string heading = "x,y,z";
  for (int i = 4; i < 8000; ++i) heading += ",column" + std::to_string(i);
  const test::RunResult wrong = draw(heading + "\n0,0,1\n1,0,1\n5,x1,1\n");
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_TRUE(wrong.err.ends_with(
      "Wrong line on line 4\n  column 2: found \"x1\" where a number was expected\n"))
      << wrong.err;
}

TEST_F(DataFormats, CommentAndBlankLinesAfterTheDataEndIt) {
  // Whatever follows the last point, the map, the autoscale pass and the report are those of the
  // data without it, but for the lines it adds.
  const std::string plain = data();
  const test::RunResult alone = draw(plain);
  const std::string map = document;
  draw(plain, {"-a", "xyz"});
  const std::string autoscaled = document;
  struct Case {
    const char* after;
    int lines;
  };
  for (const Case& c : {Case{"# end\n", 1}, Case{"# end", 1}, Case{"\n# end\n", 2},
                        Case{"% end\n\n", 2}, Case{"\n\n! a\n  # b\n \n", 5}}) {
    const test::RunResult result = draw(plain + c.after);
    EXPECT_EQ(result.exit_code, 0) << c.after << result.err;
    EXPECT_EQ(document, map) << c.after;
    EXPECT_TRUE(has_line(result.err, "Data file has " + std::to_string(10 + c.lines) +
                                         " lines and 2 scans, max. nb of pts in one scan 3"))
        << c.after << result.err;
    EXPECT_EQ(draw(plain + c.after, {"-a", "xyz"}).exit_code, 0) << c.after;
    EXPECT_EQ(document, autoscaled) << c.after;
  }
  EXPECT_TRUE(has_line(alone.err, "Data file has 10 lines and 2 scans, max. nb of pts in one scan 3"))
      << alone.err;
}

TEST_F(DataFormats, ASingleScanIsCountedWhetherABlankLineEndsItOrNot) {
  for (const bool blank_after : {true, false}) {
    const test::RunResult result = draw(test::grid_data(
        {.scans = 1, .points = 4, .notes = "a\nb\n", .blank_after_last_scan = blank_after}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.err.find(" and 1 scans, max. nb of pts in one scan 4\n"), std::string::npos)
        << blank_after << ": " << result.err;
  }
}

}  // namespace
}  // namespace quorix
