// Tests of setting the x, y and z sources from option texts and from the setup file.
#include "config/column_sources.h"

#include <gtest/gtest.h>

#include <string>

#include "input/text_reader.h"
#include "test_util.h"

namespace quorix {
namespace {

/// The source of x (1), y (2) or z (3).
const ColumnSource& source_of(int which) {
  return which == 1 ? column_spec.x : which == 2 ? column_spec.y : column_spec.z;
}

class ColumnSources : public testing::Test {
 protected:
  void SetUp() override { test::reset_globals(); }
};

struct SourceCase {
  const char* text;
  int which;
  int column;
  const char* formula;  ///< nullptr: the source is not a formula.
  int columns_to_read;  ///< Starting from the initial 3.
};

constexpr SourceCase source_cases[] = {
    {"x", 1, 1, nullptr, 3},
    {"Y", 1, 2, nullptr, 3},
    {"z", 2, 3, nullptr, 3},
    {"$4", 2, 4, nullptr, 4},
    {"$12", 3, 12, nullptr, 12},
    {"$0", 1, 0, nullptr, 3},
    // A bare number is a constant, not a column.
    {"5", 3, -1, "5", 3},
    {" sqrt( $5 ) ", 3, -1, "sqrt($5)", 5},
    {"X*2", 2, -1, "x*2", 3},
    // A smaller column need never lowers the count.
    {"$2", 3, 2, nullptr, 3},
};

TEST_F(ColumnSources, OptionTextSetsOneSource) {
  for (const SourceCase& c : source_cases) {
    test::reset_globals();
    set_column_source(c.text, c.which);
    const ColumnSource& source = source_of(c.which);
    EXPECT_EQ(source.column, c.column) << c.text;
    if (c.formula != nullptr) {
      ASSERT_TRUE(source.formula.has_value()) << c.text;
      EXPECT_EQ(source.formula->text(), c.formula);
    }
    EXPECT_EQ(column_spec.columns_to_read, c.columns_to_read) << c.text;
    EXPECT_EQ(column_spec.point_countdown, 1) << c.text;
    // The other two sources keep their initial columns 1, 2, 3.
    for (int other = 1; other <= 3; ++other) {
      if (other != c.which) {
        EXPECT_EQ(source_of(other).column, other) << c.text;
      }
    }
  }
}

TEST_F(ColumnSources, LaterFormulaReplacesEarlierOne) {
  set_column_source("$1+1", 3);
  set_column_source("$2*2", 3);
  ASSERT_TRUE(column_spec.z.formula.has_value());
  EXPECT_EQ(column_spec.z.formula->text(), "$2*2");
  set_column_source("$1", 3);
  EXPECT_EQ(column_spec.z.column, 1);
}

TEST_F(ColumnSources, OptionsThatNeedFewerColumnsKeepTheCount) {
  set_column_source("$1", 1);
  set_column_source("$2", 2);
  set_column_source("$2", 3);
  EXPECT_EQ(column_spec.columns_to_read, 3);
}

struct SetupCase {
  const char* text;
  int x, y, z;
  int columns_to_read;
};

constexpr SetupCase setup_cases[] = {
    {"x y z\n", 1, 2, 3, 3},
    {"x $4 sqrt($2)\n", 1, 4, -1, 4},
    // The setup line replaces the count, so it can lower it.
    {"x y $2\n", 1, 2, 2, 2},
    {"$0 $0 $0\n", 0, 0, 0, 0},
    // The words may spread over lines, with comments between them.
    {"x\n# a comment\n  $5 % another\n\n y\n", 1, 5, 2, 5},
};

TEST_F(ColumnSources, SetupLineSetsAllThree) {
  for (const SetupCase& c : setup_cases) {
    test::reset_globals();
    column_spec.columns_to_read = 9;
    SetupReader reader;
    reader.open_text(c.text);
    read_column_spec(reader);
    EXPECT_EQ(column_spec.x.column, c.x) << c.text;
    EXPECT_EQ(column_spec.y.column, c.y) << c.text;
    EXPECT_EQ(column_spec.z.column, c.z) << c.text;
    EXPECT_EQ(column_spec.columns_to_read, c.columns_to_read) << c.text;
    EXPECT_EQ(column_spec.point_countdown, 1) << c.text;
  }
}

TEST_F(ColumnSources, SetupLineKeepsTheFormulaText) {
  SetupReader reader;
  reader.open_text("x $4 SQRT($2)\n");
  read_column_spec(reader);
  ASSERT_TRUE(column_spec.z.formula.has_value());
  EXPECT_EQ(column_spec.z.formula->text(), "sqrt($2)");
}

TEST_F(ColumnSources, SetupLineEndingEarlyIsAReadError) {
  EXPECT_EXIT(
      {
        SetupReader reader;
        reader.open_text("x y\n");
        read_column_spec(reader);
      },
      testing::ExitedWithCode(1), "^There is an ERROR on line 2 !\n$");
}

}  // namespace
}  // namespace quorix
