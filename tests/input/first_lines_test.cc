// The choice of note lines from the data's first lines.
#include "input/first_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

struct FirstLinesCase {
  const char* name;
  std::string head;
  int columns;
  bool notes;
  int first_line;
};

class FirstLinesTest : public ::testing::TestWithParam<FirstLinesCase> {};

TEST_P(FirstLinesTest, TextBeforeTheDataDecides) {
  const FirstLinesCase& c = GetParam();
  const FirstLines got = choose_first_lines(c.head, c.columns);
  EXPECT_EQ(got.notes, c.notes);
  EXPECT_EQ(got.first_line, c.first_line);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, FirstLinesTest,
    ::testing::Values(
        FirstLinesCase{"TwoNoteLines", "Run 12\nsample B\n1 2 3\n", 3, true, 3},
        FirstLinesCase{"DataFromTheStart", "1 2 3\n4 5 6\n", 3, false, 1},
        FirstLinesCase{"OneHeading", "x y z\n1 2 3\n", 3, false, 2},
        FirstLinesCase{"DataThenText", "1 2 3\nend\n", 3, false, 1},
        FirstLinesCase{"CommasAndMissingValues", "1,2,nan\n4;5;inf\n", 3, false, 1},
        FirstLinesCase{"TooFewColumnsIsText", "1 2\n3 4\n5 6 7\n", 3, true, 3},
        FirstLinesCase{"NumberWithTextIsText", "3abc 1 2\n1 2 3\n", 3, false, 2},
        FirstLinesCase{"CommentHeading", "# x y z\n1 2 3\n", 3, false, 2},
        FirstLinesCase{"DataWithoutLineEnd", "1 2 3", 3, false, 1},
        FirstLinesCase{"OnlyOneTextLine", "title", 3, false, 2},
        FirstLinesCase{"EmptyData", "", 3, false, 1},
        FirstLinesCase{"CarriageReturns", "1 2 3\r\n4 5 6\r\n", 3, false, 1}),
    [](const ::testing::TestParamInfo<FirstLinesCase>& row) { return row.param.name; });

struct EstimateCase {
  const char* name;
  std::string head;
  std::uint64_t file_size;
  std::uint64_t lines;
};

class EstimateTest : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateTest, BlankLinesDoNotCount) {
  const EstimateCase& c = GetParam();
  EXPECT_EQ(estimate_data_lines(c.head, c.file_size), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, EstimateTest,
    ::testing::Values(
        // The whole file at hand: counted, a last line without its end included.
        EstimateCase{"WholeFile", "1 2 3\n4 5 6\n\n7 8 9\n \t\r\n1 1 1", 28, 4},
        EstimateCase{"Empty", "", 0, 0},
        // Ten bytes of head hold one line of six and a blank one of one byte: a line for every
        // seven bytes of the file; the cut line is left out.
        EstimateCase{"ShareOfTheHead", "1 2 3\n\n1 2", 700, 100},
        EstimateCase{"NoCompleteLine", "1 2 3 4 5", 1000, 0}),
    [](const ::testing::TestParamInfo<EstimateCase>& row) { return row.param.name; });

}  // namespace
}  // namespace quorix
