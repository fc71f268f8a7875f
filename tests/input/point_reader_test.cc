// Reading points from data lines: columns, sources, thinning and the reports on bad lines.
#include "input/point_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal_report.h"
#include "config/config.h"
#include "config/column_sources.h"
#include "input/text_reader.h"
#include "test_util.h"

namespace quorix {
namespace {

struct Point {
  double x, y, z;
  bool operator==(const Point&) const = default;
};

class ReadPoint : public testing::Test {
 protected:
  void SetUp() override { test::reset_globals(); }
  void TearDown() override { test::reset_globals(); }

  // Reads points from `text` until the scan or the file ends; `ending` gets the answer that
  // ended the reading.
  std::vector<Point> points(const std::string& text, PointResult& ending,
                            bool stop_at_scan_end = true) {
    setup_reader.open_text(text);
    column_spec.point_countdown = 1;
    std::vector<Point> found;
    Point p{};
    while ((ending = read_point(p.x, p.y, p.z, setup_reader, stop_at_scan_end)) ==
           PointResult::point) {
      found.push_back(p);
      if (setup_reader.at_line_end() || setup_reader.at_file_end()) {
        ending = setup_reader.eof() ? PointResult::file_end : PointResult::scan_end;
        break;
      }
    }
    return found;
  }
};

TEST_F(ReadPoint, DefaultSourcesTakeTheFirstThreeColumns) {
  PointResult ending;
  EXPECT_EQ(points("1 2 3 4\n# comment inside the scan\n5 6 7 % trailing\n", ending),
            (std::vector<Point>{{1, 2, 3}, {5, 6, 7}}));
}

TEST_F(ReadPoint, FormulaSourcesWidenTheColumnsRead) {
  set_column_source("x", 1);
  set_column_source("$4", 2);
  set_column_source("sqrt($2)", 3);
  EXPECT_EQ(column_spec.columns_to_read, 4);
  PointResult ending;
  EXPECT_EQ(points("9 16 0 5\n", ending), (std::vector<Point>{{9, 5, 4}}));

  test::reset_globals();
  set_column_source("$0", 1);
  set_column_source("5", 2);
  EXPECT_EQ(points("9 16 0\n", ending), (std::vector<Point>{{0, 5, 0}}));
}

TEST_F(ReadPoint, IncompleteLastLineIsDropped) {
  set_column_source("$4", 3);
  PointResult ending;
  EXPECT_TRUE(points("1 2", ending).empty());
  EXPECT_EQ(ending, PointResult::file_end);
}

TEST_F(ReadPoint, EveryNthPointOfAScan) {
  settings.take_nth_point = 3;
  PointResult ending;
  EXPECT_EQ(points("1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n", ending),
            (std::vector<Point>{{1, 0, 0}, {4, 0, 0}, {7, 0, 0}}));

  // A skipped line just before a blank line ends the scan without a point.
  test::reset_globals();
  settings.take_nth_point = 2;
  setup_reader.open_text("1 0 0\n2 0 0\n\n3 0 0\n");
  column_spec.point_countdown = 1;
  double x, y, z;
  EXPECT_EQ(read_point(x, y, z, setup_reader, true), PointResult::point);
  EXPECT_EQ(read_point(x, y, z, setup_reader, true), PointResult::scan_end);
  EXPECT_EQ(setup_reader.line_number, 3);
}

struct BadLineCase {
  const char* text;
  const char* z_source;  // nullptr: column 3
  test::Stream stream;
  const char* message;
};

const BadLineCase bad_line_cases[] = {
    {"1 2\n", nullptr, test::Stream::err, "not enough columns [ line 1 ]\n"},
    {"\n\n1 2 abc\n", nullptr, test::Stream::err, "Wrong line on line 3\n"},
    {"1 2 1e999\n", nullptr, test::Stream::err, "Wrong line on line 1\n"},
    {"one 2 3\n", nullptr, test::Stream::err,
     "ERROR on line 1: found string \"one\" instead of real number\n"},
    {"% only a comment\n", nullptr, test::Stream::err, "There is an ERROR on line 2 !\n"},
    {"1 2 3\n", "sqrt(", test::Stream::out, "Error (3) in formula of Z column.\n"},
    {"1 2 3\n", "2*-x", test::Stream::out, "Error (1) in formula of Z column.\n"},
};

TEST_F(ReadPoint, BadLinesEndTheProgramWithTheirReport) {
  for (const BadLineCase& c : bad_line_cases) {
    test::reset_globals();
    if (c.z_source != nullptr) set_column_source(c.z_source, 3);
    setup_reader.open_text(c.text);
    column_spec.point_countdown = 1;
    double x, y, z;
    EXPECT_EXIT(
        {
          test::capture_only(c.stream);
          read_point(x, y, z, setup_reader, true);
        },
        testing::ExitedWithCode(1), test::exactly(c.message))
        << c.text;
  }
}

}  // namespace
}  // namespace quorix
