// Data lines as people have them: columns separated by commas or semicolons as well as blanks,
// the words nan and inf, and the reports that say what is wrong with a line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "config/column_sources.h"
#include "formula/function_table.h"
#include "input/point_reader.h"
#include "input/scan_reader.h"
#include "test_util.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

// Quiet NaN is the expected value wherever a column holds a nan word; since NaN never equals
// itself, every comparison against it goes through same_value or std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Whether two reals are the same value, nan equal to nan.
bool same_value(double a, double b) {
  // The signbit check separates -0.0 from 0.0, which == alone treats as equal. The sign of a NaN
  // is not compared, so a case that expects nan passes for "-nan" whatever sign the reader gives
  // it.
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// One data line, fed whole to the reader, with the three values expected for x, y and z; `what`
// only names the case.
struct LineCase {
  const char* what;
  const char* text;
  double x, y, z;
};

// gtest prints the case by its description instead of dumping the struct's bytes when a parameter
// fails.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

// Each text holds one data line; x, y and z are the first three columns.
const LineCase line_cases[] = {
    {"commas", "1,2,3\n", 1, 2, 3},
    {"semicolons", "1;2;3\n", 1, 2, 3},
    {"blanks after the commas", "1, 2, 3\n", 1, 2, 3},
    {"blanks around the semicolons", "1 ; 2\t;\t3\n", 1, 2, 3},
    {"a trailing comma", "1,2,3,\n", 1, 2, 3},
    {"a trailing semicolon and more columns", "1;2;3;4;\n", 1, 2, 3},
    {"a line end of a DOS file", "1,2,3\r\n", 1, 2, 3},
    {"signs and exponents", "-1.5e1,+2,-.25\n", -15, 2, -0.25},
    {"leading blanks", "  \t1,2,3\n", 1, 2, 3},
    {"a comment after the columns", "1,2,3 # measured\n", 1, 2, 3},
    // Blank-separated lines read as they always did.
    {"blanks", "1 2 3\n", 1, 2, 3},
    {"numbers glued by their signs", "1-2-3\n", 1, -2, -3},
    {"blanks: the rest of the line after the last column is not read", "1 2 3,5\n", 1, 2, 3},
    {"blanks: a word after the last column", "1 2 3abc\n", 1, 2, 3},
    // The words.
    {"nan", "nan 2 3\n", nan, 2, 3},
    {"NaN", "1 NaN 3\n", 1, nan, 3},
    {"NAN", "1 2 NAN\n", 1, 2, nan},
    {"a signed nan", "-nan,+nan,2\n", nan, nan, 2},
    {"inf and -inf", "inf,-inf,+inf\n", inf, -inf, inf},
    {"infinity in any letter case", "Infinity -INFINITY iNf\n", inf, -inf, inf},
    {"a word before a comment", "1 2 nan#\n", 1, 2, nan},
    {"a word before a semicolon", "nan;inf;1\n", nan, inf, 1},
};

class DataLines : public testing::TestWithParam<LineCase> {};

// A default ColumnSpec takes x, y and z from columns 1, 2 and 3 with a thinning of 1; thinning is
// restarted before the only read so that the first point is taken.
TEST_P(DataLines, GiveTheirColumns) {
  const LineCase& c = GetParam();
  const ColumnSpec sources;
  FormulaRandom random;
  TextReader reader;
  reader.open_text(c.text);
  PointReader points(sources, 1, random);
  points.restart_thinning();
  double x = 0, y = 0, z = 0;
  // ASSERT stops the case here, so the value checks never run on the zeros that x, y and z start
  // with.
  ASSERT_EQ(points.read(reader, x, y, z, true), PointResult::point);
  EXPECT_TRUE(same_value(x, c.x)) << x;
  EXPECT_TRUE(same_value(y, c.y)) << y;
  EXPECT_TRUE(same_value(z, c.z)) << z;
  EXPECT_EQ(reader.line_number, 2);  // the whole line is read
}

INSTANTIATE_TEST_SUITE_P(Table, DataLines, testing::ValuesIn(line_cases));

// A data line expected to fail, with the exact message the failure must carry.
struct WrongLineCase {
  const char* what;
  std::string text;
  // A non-null text replaces the z source, e.g. "$4" makes z come from a fourth column, so column
  // 4 is read and checked.
  const char* z_source;  // nullptr: column 3
  std::string message;
};

void PrintTo(const WrongLineCase& c, std::ostream* out) { *out << c.what; }

// Word messages name the column counted from 1 and quote the word. Over-long words are cut to 60
// characters and "...": in the glued case the cut counts the leading digit, giving "2" and 59 w's.
// Messages for the first column keep a separate older wording, and a change of separator is
// reported with both columns involved.
const WrongLineCase wrong_line_cases[] = {
    {"a word in column 3", "1 2 x1\n", nullptr,
     "Wrong line on line 1\n  column 3: found \"x1\" where a number was expected\n"},
    {"a word in column 2 of a comma line", "1,x1,3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"x1\" where a number was expected\n"},
    {"the word ends at a comma", "1 2 3 x1,5\n", "$4",
     "Wrong line on line 1\n  column 4: found \"x1\" where a number was expected\n"},
    {"a number cut short", "1 2 1e\n", nullptr,
     "Wrong line on line 1\n  column 3: found \"1e\" where a number was expected\n"},
    {"a number beyond the reals", "1 2 1e400\n", nullptr,
     "Wrong line on line 1\n  column 3: found \"1e400\" where a number was expected\n"},
    {"an empty column", "1,,3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \",\" where a number was expected\n"},
    {"words that begin as nan and inf", "1 nanny 3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"nanny\" where a number was expected\n"},
    {"inf followed by a digit", "1 2 inf5\n", nullptr,
     "Wrong line on line 1\n  column 3: found \"inf5\" where a number was expected\n"},
    {"info", "1,info,3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"info\" where a number was expected\n"},
    {"infinity followed by a letter", "1 2 infinitys\n", nullptr,
     "Wrong line on line 1\n  column 3: found \"infinitys\" where a number was expected\n"},
    // Glued to a number, anything but the sign of a next number makes one word of the column.
    {"nan glued to a number", "1 2nan 3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"2nan\" where a number was expected\n"},
    {"a hexadecimal number", "0x1p3 1 2\n", nullptr,
     "Wrong line on line 1\n  column 1: found \"0x1p3\" where a number was expected\n"},
    {"a time of day", "1 12:30 3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"12:30\" where a number was expected\n"},
    {"a second point", "1.5.2 1 2\n", nullptr,
     "Wrong line on line 1\n  column 1: found \"1.5.2\" where a number was expected\n"},
    {"an exponent's sign stays in the word", "1e-5x 2 3\n", nullptr,
     "Wrong line on line 1\n  column 1: found \"1e-5x\" where a number was expected\n"},
    {"a number glued by its sign begins at the sign", "1-2.5e+1x 3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"-2.5e+1x\" where a number was expected\n"},
    {"on a comma line", "1,0x10,3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"0x10\" where a number was expected\n"},
    {"a long glued word is cut", "1 2" + std::string(70, 'w') + " 3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"2" + std::string(59, 'w') +
         "...\" where a number was expected\n"},
    {"a long word is cut", "1 " + std::string(70, 'w') + " 3\n", nullptr,
     "Wrong line on line 1\n  column 2: found \"" + std::string(60, 'w') +
         "...\" where a number was expected\n"},
    {"the data end in the last column", "1 2 ", nullptr,
     "Wrong line on line 1\n  column 3: the data ended where a number was expected\n"},
    {"too few columns", "1 2\n", nullptr,
     "not enough columns [ line 1 ]\n  the line has 2 columns where 3 are needed\n"},
    {"too few columns for a formula", "1\n", "$5",
     "not enough columns [ line 1 ]\n  the line has 1 column where 5 are needed\n"},
    {"a trailing comma is no column", "1,2,\n", nullptr,
     "not enough columns [ line 1 ]\n  the line has 2 columns where 3 are needed\n"},
    // One separator per line: decimal commas would otherwise give other numbers than meant.
    {"decimal commas between semicolons", "1,5;2,5;3,5\n", nullptr,
     "Wrong line on line 1\n  column 3 follows \";\", column 2 followed \",\"; one separator per "
     "line (decimal commas are not read)\n"},
    {"decimal commas between blanks", "1,5 2,5 3,5\n", nullptr,
     "Wrong line on line 1\n  column 3 follows blanks, column 2 followed \",\"; one separator per "
     "line (decimal commas are not read)\n"},
    {"a comma after blanks", "1 2,3\n", nullptr,
     "Wrong line on line 1\n  column 3 follows \",\", column 2 followed blanks; one separator per "
     "line (decimal commas are not read)\n"},
    {"a decimal comma in the last column read", "1;2;3,5\n", nullptr,
     "Wrong line on line 1\n  column 4 follows \",\", column 2 followed \";\"; one separator per "
     "line (decimal commas are not read)\n"},
    {"a number glued to the one before on a comma line", "1,2-3\n", nullptr,
     "Wrong line on line 1\n  column 3 follows nothing, column 2 followed \",\"; one separator per "
     "line (decimal commas are not read)\n"},
    // The first column keeps its own report.
    {"a word in column 1", "nanny 2 3\n", nullptr,
     "ERROR on line 1: found string \"nanny\" instead of real number\n"},
};

class WrongLines : public testing::TestWithParam<WrongLineCase> {};

TEST_P(WrongLines, SayWhatIsWrong) {
  const WrongLineCase& c = GetParam();
  ColumnSpec sources;
  // Column index 3 puts the case's formula or column in place of z; x and y keep columns 1 and 2.
  if (c.z_source != nullptr) set_column_source(sources, c.z_source, 3);
  FormulaRandom random;
  TextReader reader;
  reader.open_text(c.text);
  PointReader points(sources, 1, random);
  points.restart_thinning();
  // The read is expected to fail, so x, y and z are never checked and may stay uninitialised.
  double x, y, z;
  // failure_of catches the Failure raised by the read; every case here must leave on the error
  // stream with exit code 1.
  const Failure failure = test::failure_of([&] { points.read(reader, x, y, z, true); });
  EXPECT_EQ(failure.message, c.message);
  EXPECT_EQ(failure.stream, ConsoleStream::err);
  EXPECT_EQ(failure.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WrongLines, testing::ValuesIn(wrong_line_cases));

TEST(DataLinesAcrossTheBuffer, AGluedWordIsReportedWholeWhereverTheBufferEnds) {
  // The number that the word begins with is read before the rest; the buffer may be refilled
  // between its characters.
  for (std::size_t shift = 0; shift < 12; ++shift) {
    // Each pass adds one more leading blank, which moves every later byte by one. Over 12 passes
    // the buffer's end falls at each place within and around the bad word.
    std::string text(shift, ' ');
    int lines = 1;
    // Lines of 6 bytes are added until the text holds at least 262136 bytes, and `lines` ends as
    // the number of the bad line. With shift 0 that is 43690 lines, 262140 bytes, and lines =
    // 43691. The word "-12.5:30" then starts at byte 262142, so the 262144-byte boundary cuts it
    // after "-1".
    for (; text.size() < (1 << 18) - 8; ++lines) text += "1 2 3\n";
    text += "4 -12.5:30 6\n";
    const ColumnSpec sources;
    FormulaRandom random;
    TextReader reader;
    reader.open_text(text);
    PointReader points(sources, 1, random);
    double x, y, z;
    // The loop never ends by itself: only the Failure raised at the bad line leaves it, and
    // thinning is not restarted between reads.
    const Failure failure = test::failure_of([&] {
      for (;;) points.read(reader, x, y, z, false);
    });
    EXPECT_EQ(failure.message, "Wrong line on line " + std::to_string(lines) +
                                   "\n  column 2: found \"-12.5:30\" where a number was expected\n")
        << shift;
  }
}

// The reader takes a quarter MiB at a time: every column, word and separator must read the same
// wherever the buffer's end cuts it.
TEST(DataLinesAcrossTheBuffer, ReadTheSameWhereverTheBufferEnds) {
  // Two lines of 21 characters in all, shifted to each place against the buffer's end.
  for (std::size_t shift = 0; shift < 21; ++shift) {
    // The two lines are 10 and 11 bytes long. Shifts 0 to 20 put every byte of the pair against
    // the buffer's end, and the text is filled past 2^18 + 64 bytes so at least one refill cuts
    // through a pair.
    std::string text(shift, ' ');
    while (text.size() < (1 << 18) + 64) text += "1.5,nan,2\ninf; -2 ;3\n";
    const ColumnSpec sources;
    FormulaRandom random;
    TextReader reader;
    reader.open_text(text);
    PointReader points(sources, 1, random);
    double x, y, z;
    // The leading blanks belong to the first line only, so even counts of n are always the comma
    // line and odd ones the semicolon line; the loop runs until the reader reports the file's end.
    for (int n = 0; !reader.at_file_end(); ++n) {
      points.restart_thinning();
      ASSERT_EQ(points.read(reader, x, y, z, false), PointResult::point) << shift << ' ' << n;
      if (n % 2 == 0) {
        ASSERT_TRUE(x == 1.5 && std::isnan(y) && z == 2) << shift << ' ' << n;
      } else {
        ASSERT_TRUE(x == inf && y == -2 && z == 3) << shift << ' ' << n;
      }
    }
  }
}

// A line given without its line end, the number of columns the map reads, and whether
// reads_as_data must accept it.
struct NoteLineCase {
  const char* line;
  int columns;
  bool data;
};

void PrintTo(const NoteLineCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

// Extra columns and a trailing comment are still data, but too few columns, blank lines, words and
// a comment-only line are not. "1 2 3abc" is refused here even though the point reader takes its
// first three columns.
const NoteLineCase note_line_cases[] = {
    {"0 0 4.99", 3, true},
    {"0,0,4.99", 3, true},
    {"  1; 2; nan  ", 3, true},
    {"1 2 3 4", 3, true},
    {"1 2 3 # first point", 3, true},
    {"1 2", 3, false},  // fewer columns than the map reads
    {"1 2", 2, true},
    {"2026", 1, true},
    {"", 1, false},
    {"   ", 1, false},
    {"Demo data: a smooth surface", 3, false},
    {"1 2 3 volts", 3, false},
    {"1 2 3abc", 3, false},
    {"# 1 2 3", 3, false},
    {"run 12 of 2026-01-05", 1, false},
};

class NoteLines : public testing::TestWithParam<NoteLineCase> {};

TEST_P(NoteLines, ReadAsDataWhenTheyHoldColumnsOnly) {
  const NoteLineCase& c = GetParam();
  EXPECT_EQ(reads_as_data(c.line, c.columns), c.data);
}

INSTANTIATE_TEST_SUITE_P(Table, NoteLines, testing::ValuesIn(note_line_cases));

// The expected tally reads as points, points outside in x or y, and points outside in z, matching
// the checks below.
struct TallyCase {
  const char* what;
  bool log_z;
  const char* scan;
  RangeTally tally;
};

void PrintTo(const TallyCase& c, std::ostream* out) { *out << c.what; }

// The ranges are the default ones: 0 to 10 for x, y and z.
const TallyCase tally_cases[] = {
    {"all inside, ends included", false, "0 0 0\n10 10 10\n", {2, 0, 0}},
    {"x outside on both sides", false, "-1 0 5\n11 5 5\n5 5 5\n", {3, 2, 0}},
    {"y outside", false, "0 -0.5 5\n", {1, 1, 0}},
    {"x and y outside count once", false, "-1 -1 5\n", {1, 1, 0}},
    {"z outside on both sides", false, "0 0 -1\n0 0 11\n0 0 10\n", {3, 0, 2}},
    {"outside in x/y and in z", false, "20 0 20\n", {1, 1, 1}},
    {"missing values and infinities are not counted", false,
     "nan 0 5\n0 inf 5\n-inf 0 5\n0 0 nan\n0 0 inf\n0 0 -inf\n", {6, 0, 0}},
    {"a missing z first hides none outside", false, "0 0 nan\n0 0 20\n0 0 -1\n", {3, 0, 2}},
    {"logarithmic z: no logarithm, too large, inside, missing", true,
     "0 0 0\n0 0 1e11\n0 0 10\n0 0 nan\n", {4, 0, 2}},
};

class RangeTallies : public testing::TestWithParam<TallyCase> {};

TEST_P(RangeTallies, CountThePointsOutsideTheRanges) {
  const TallyCase& c = GetParam();
  Config config;
  config.scales.log_z = c.log_z;
  // On a logarithmic z the z range is 1 to 1e10. In the log case, 0 (no logarithm) and 1e11 fall
  // outside, 10 lies inside, and the nan is counted as a point only, giving 4, 0, 2.
  config.scales.ranges.z = c.log_z ? Range{1, 1e10} : Range{0, 10};
  FormulaRandom random;
  TextReader reader;
  reader.open_text(c.scan);
  ScanReader scans(config.data, config.scales.log_z, config.scales.ranges, reader, random);
  std::size_t count = 0;
  // read_scan adds the scan's points to `count`, and mark_in_range then tallies those points
  // against the ranges; the tally stays empty without the second call.
  scans.read_scan(count);
  scans.mark_in_range(count);
  EXPECT_EQ(scans.range_tally().points, c.tally.points);
  EXPECT_EQ(scans.range_tally().outside_xy, c.tally.outside_xy);
  EXPECT_EQ(scans.range_tally().outside_z, c.tally.outside_z);
}

INSTANTIATE_TEST_SUITE_P(Table, RangeTallies, testing::ValuesIn(tally_cases));

TEST(RangeTally, AddsUpOverTheScans) {
  Config config;
  FormulaRandom random;
  TextReader reader;
  // With the default 0 to 10 ranges, x = 20 in the first scan and z = 50 in the second are the
  // only values outside, and the five points span two scans split by the blank line.
  reader.open_text("0 0 5\n20 0 5\n\n0 1 5\n0 1 50\n0 1 5\n");
  ScanReader scans(config.data, config.scales.log_z, config.scales.ranges, reader, random);
  std::size_t count = 0;
  // The last scan can come with read_scan returning false but points still counted, so `count > 0`
  // keeps it in the tally; count is reset so each scan is marked once.
  while (scans.read_scan(count) || count > 0) {
    scans.mark_in_range(count);
    count = 0;
  }
  EXPECT_EQ(scans.range_tally().points, 5u);
  EXPECT_EQ(scans.range_tally().outside_xy, 1u);
  EXPECT_EQ(scans.range_tally().outside_z, 1u);
}

TEST(MissingValues, StayMissingOnALogarithmicZ) {
  Config config;
  config.scales.log_z = true;
  FormulaRandom random;
  TextReader reader;
  reader.open_text("0 0 nan\n0 0 NaN\n0 0 100\n");
  ScanReader scans(config.data, config.scales.log_z, config.scales.ranges, reader, random);
  std::size_t count = 0;
  scans.read_scan(count);
  ASSERT_EQ(count, 3u);
  EXPECT_TRUE(std::isnan(scans.buffer().current_z[0]));
  EXPECT_TRUE(std::isnan(scans.buffer().current_z[1]));
  // On a logarithmic z the buffer holds the base-10 logarithm, 100 giving 2, while both nan
  // spellings stay NaN.
  EXPECT_EQ(scans.buffer().current_z[2], 2);
}

}  // namespace
}  // namespace quorix
