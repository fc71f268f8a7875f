// Reading points from data lines: columns, sources, thinning and the reports on bad lines.
#include "input/point_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/column_sources.h"
#include "formula/function_table.h"
#include "test_util.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

struct Point {
  double x, y, z;
  // The defaulted == compares all three coordinates exactly, so whole vectors of points can be
  // compared in one EXPECT_EQ.
  bool operator==(const Point&) const = default;
};

// Failures print points as plain numbers rather than raw bytes.
void PrintTo(const Point& p, std::ostream* out) { *out << p.x << ' ' << p.y << ' ' << p.z; }

// The column sources of a test: x, y and z as a run's options give them (nullptr keeps the
// default column).
ColumnSpec columns_of(const char* x, const char* y, const char* z) {
  ColumnSpec sources;
  // Source indices 1, 2 and 3 stand for x, y and z; a null text leaves that coordinate on its
  // default column.
  if (x != nullptr) set_column_source(sources, x, 1);
  if (y != nullptr) set_column_source(sources, y, 2);
  if (z != nullptr) set_column_source(sources, z, 3);
  return sources;
}

// Reads points from `text` until the scan or the file ends; `ending` gets the answer that ended
// the reading.
std::vector<Point> points(const std::string& text, const ColumnSpec& sources, int take_nth,
                          PointResult& ending) {
  FormulaRandom random;
  TextReader reader;
  reader.open_text(text);
  // The thinning count comes from the case, and it is restarted once, so only the first scan is
  // counted from its first point.
  PointReader reader_of_points(sources, take_nth, random);
  reader_of_points.restart_thinning();
  std::vector<Point> found;
  Point p{};
  while ((ending = reader_of_points.read(reader, p.x, p.y, p.z, true)) == PointResult::point) {
    found.push_back(p);
    // After a point, a reader at a line end or at the file's end stops the helper. The helper then
    // sets `ending` itself: eof() gives file_end, anything else scan_end.
    if (reader.at_line_end() || reader.at_file_end()) {
      ending = reader.eof() ? PointResult::file_end : PointResult::scan_end;
      break;
    }
  }
  return found;
}

struct ReadCase {
  const char* what;
  const char* x;  // source texts; nullptr: the default column
  const char* y;
  const char* z;
  int take_nth;
  const char* text;
  std::vector<Point> points;
  PointResult ending;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.what; }

// In the formula case x reads 9 from column 1, y reads 5 from column 4 and z = sqrt(16) = 4 from
// column 2. With a thinning of 3 the points 1, 4 and 7 of seven are taken, while 0 keeps every
// point as 1 does. Comment and blank lines after the last point end the data as file_end.
const ReadCase read_cases[] = {
    {"default sources: the first three columns", nullptr, nullptr, nullptr, 1,
     "1 2 3 4\n# comment inside the scan\n5 6 7 % trailing\n", {{1, 2, 3}, {5, 6, 7}},
     PointResult::file_end},
    {"a formula source widens the columns read", "x", "$4", "sqrt($2)", 1, "9 16 0 5\n",
     {{9, 5, 4}}, PointResult::file_end},
    {"column 0 and a constant", "$0", "5", nullptr, 1, "9 16 0\n", {{0, 5, 0}},
     PointResult::file_end},
    {"an incomplete last line is dropped", nullptr, nullptr, "$4", 1, "1 2", {},
     PointResult::file_end},
    {"every third point", nullptr, nullptr, nullptr, 3,
     "1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n", {{1, 0, 0}, {4, 0, 0}, {7, 0, 0}},
     PointResult::file_end},
    {"thinning of 0 takes every point", nullptr, nullptr, nullptr, 0, "1 0 0\n2 0 0\n",
     {{1, 0, 0}, {2, 0, 0}}, PointResult::file_end},
    // Comment lines and blanks after the last point end the data, as the end itself does.
    {"comment lines at the end", nullptr, nullptr, nullptr, 1, "1 2 3\n# end\n  % more\n \n",
     {{1, 2, 3}}, PointResult::file_end},
    {"a last comment line without a line end", nullptr, nullptr, nullptr, 1, "1 2 3\n# end",
     {{1, 2, 3}}, PointResult::file_end},
    {"comment lines only", nullptr, nullptr, nullptr, 1, "% only a comment\n", {},
     PointResult::file_end},
};

class ReadPoints : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPoints, GivesThePointsOfTheSources) {
  const ReadCase& c = GetParam();
  PointResult ending{};
  EXPECT_EQ(points(c.text, columns_of(c.x, c.y, c.z), c.take_nth, ending), c.points);
  EXPECT_EQ(ending, c.ending);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadPoints, testing::ValuesIn(read_cases));

TEST(ReadPoint, FormulaSourcesWidenTheColumnsRead) {
  // Column 4 is the highest named by the sources, so four columns are read even though x still
  // uses column 1.
  EXPECT_EQ(columns_of("x", "$4", "sqrt($2)").columns_to_read, 4);
}

// A source beyond the columns read (a setup line can lower their count) gives 0.
TEST(ReadPoint, AColumnBeyondTheColumnsReadGivesZero) {
  ColumnSpec sources;
  // Setting the column directly, not through set_column_source, leaves the count of columns read
  // as it was, so x reads 0 while y and z still read 2 and 3.
  sources.x.column = 4;
  PointResult ending{};
  EXPECT_EQ(points("1 2 3 4\n", sources, 1, ending), (std::vector<Point>{{0, 2, 3}}));
}

TEST(ReadPoint, ASkippedLineBeforeABlankLineEndsTheScanWithoutAPoint) {
  FormulaRandom random;
  TextReader reader;
  reader.open_text("1 0 0\n2 0 0\n\n3 0 0\n");
  const ColumnSpec sources;
  PointReader point_reader(sources, 2, random);
  point_reader.restart_thinning();
  double x, y, z;
  EXPECT_EQ(point_reader.read(reader, x, y, z, true), PointResult::point);
  EXPECT_EQ(point_reader.read(reader, x, y, z, true), PointResult::scan_end);
  EXPECT_EQ(reader.line_number, 3);
  // Past the scan end, thinning starts afresh: the first point of the next scan is taken.
  point_reader.restart_thinning();
  // skip_line moves past the blank line so that the next read starts on "3 0 0".
  reader.skip_line();
  EXPECT_EQ(point_reader.read(reader, x, y, z, true), PointResult::point);
  EXPECT_EQ(x, 3);
}

struct BadLineCase {
  const char* text;
  const char* z_source;  // nullptr: column 3
  ConsoleStream stream;
  const char* message;
};

void PrintTo(const BadLineCase& c, std::ostream* out) { *out << c.text; }

const BadLineCase bad_line_cases[] = {
    {"1 2\n", nullptr, ConsoleStream::err,
     "not enough columns [ line 1 ]\n  the line has 2 columns where 3 are needed\n"},
    {"\n\n1 2 abc\n", nullptr, ConsoleStream::err,
     "Wrong line on line 3\n  column 3: found \"abc\" where a number was expected\n"},
    {"1 2 1e999\n", nullptr, ConsoleStream::err,
     "Wrong line on line 1\n  column 3: found \"1e999\" where a number was expected\n"},
    {"one 2 3\n", nullptr, ConsoleStream::err,
     "ERROR on line 1: found string \"one\" instead of real number\n"},
    {"1 2 3\n", "sqrt(", ConsoleStream::out, "Error (3) in formula of Z column.\n"},
    {"1 2 3\n", "2*-x", ConsoleStream::out, "Error (1) in formula of Z column.\n"},
};

class BadLines : public testing::TestWithParam<BadLineCase> {};

TEST_P(BadLines, EndTheRunWithTheirReport) {
  const BadLineCase& c = GetParam();
  const ColumnSpec sources = columns_of(nullptr, nullptr, c.z_source);
  FormulaRandom random;
  TextReader reader;
  reader.open_text(c.text);
  PointReader point_reader(sources, 1, random);
  double x, y, z;
  // columns_of runs before failure_of, so for the formula cases the failure is raised by the read
  // itself.
  const Failure failure = test::failure_of([&] { point_reader.read(reader, x, y, z, true); });
  EXPECT_EQ(failure.message, c.message);
  EXPECT_EQ(failure.stream, c.stream);
  EXPECT_EQ(failure.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BadLines, testing::ValuesIn(bad_line_cases));

}  // namespace
}  // namespace quorix
