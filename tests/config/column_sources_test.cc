// Tests of setting the x, y and z sources from option texts and from the setup file.
#include "config/column_sources.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/text_reader.h"
#include "test_util.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// The source of x (1), y (2) or z (3).
const ColumnSource& source_of(const ColumnSpec& spec, int which) {
  // Any which other than 1 or 2 gives z.
  return which == 1 ? spec.x : which == 2 ? spec.y : spec.z;
}

// column is -1 when the source is a formula.
struct SourceCase {
  const char* text;
  int which;
  int column;
  const char* formula;  ///< nullptr: the source is not a formula.
  int columns_to_read;  ///< Starting from the initial 3.
};

// Indexing "xyz" by which-1 prints the axis letter, so 3 gives 'z'.
void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" for " << "xyz"[c.which - 1];
}

class OptionSource : public testing::TestWithParam<SourceCase> {};

// One source is set from option text, checking the column, the stored formula and the column
// count.
TEST_P(OptionSource, SetsOneSource) {
  const SourceCase& c = GetParam();
  ColumnSpec spec;
  set_column_source(spec, c.text, c.which);
  const ColumnSource& source = source_of(spec, c.which);
  EXPECT_EQ(source.column, c.column);
  if (c.formula != nullptr) {
    ASSERT_TRUE(source.formula.has_value());
    EXPECT_EQ(source.formula->text(), c.formula);
  } else {
    EXPECT_FALSE(source.formula.has_value());
  }
  EXPECT_EQ(spec.columns_to_read, c.columns_to_read);
  // The other two sources keep their initial columns 1, 2, 3.
  for (int other = 1; other <= 3; ++other) {
    if (other != c.which) {
      EXPECT_EQ(source_of(spec, other).column, other);
    }
  }
}

// Letters ignore case and name columns 1 to 3, so Y set for x gives column 2. $n reads column n
// and raises the count to n. $0 leaves the count at 3. Formula text is stored in lower case
// without spaces. A $5 inside a formula still raises the count to 5.
INSTANTIATE_TEST_SUITE_P(Table, OptionSource,
                         testing::Values(SourceCase{"x", 1, 1, nullptr, 3},
                                         SourceCase{"Y", 1, 2, nullptr, 3},
                                         SourceCase{"z", 2, 3, nullptr, 3},
                                         SourceCase{"$4", 2, 4, nullptr, 4},
                                         SourceCase{"$12", 3, 12, nullptr, 12},
                                         SourceCase{"$0", 1, 0, nullptr, 3},
                                         // A bare number is a constant, not a column.
                                         SourceCase{"5", 3, -1, "5", 3},
                                         SourceCase{" sqrt( $5 ) ", 3, -1, "sqrt($5)", 5},
                                         SourceCase{"X*2", 2, -1, "x*2", 3},
                                         // A smaller column need never lowers the count.
                                         SourceCase{"$2", 3, 2, nullptr, 3}));

// A new formula replaces the old text, and a plain column then clears the formula.
TEST(ColumnSources, LaterSourceReplacesEarlierOne) {
  ColumnSpec spec;
  set_column_source(spec, "$1+1", 3);
  set_column_source(spec, "$2*2", 3);
  ASSERT_TRUE(spec.z.formula.has_value());
  EXPECT_EQ(spec.z.formula->text(), "$2*2");
  set_column_source(spec, "$1", 3);
  EXPECT_EQ(spec.z.column, 1);
  EXPECT_FALSE(spec.z.formula.has_value());
}

// The count of 5 set by $5 survives the later $1 and $2.
TEST(ColumnSources, OptionsThatNeedFewerColumnsKeepTheCount) {
  ColumnSpec spec;
  set_column_source(spec, "$5", 1);
  set_column_source(spec, "$1", 1);
  set_column_source(spec, "$2", 2);
  EXPECT_EQ(spec.columns_to_read, 5);
}

struct SetupCase {
  const char* text;
  int x, y, z;
  int columns_to_read;
};

void PrintTo(const SetupCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class SetupLine : public testing::TestWithParam<SetupCase> {};

TEST_P(SetupLine, SetsAllThree) {
  const SetupCase& c = GetParam();
  ColumnSpec spec;
  // Starting at 9 shows that the setup line sets the count rather than only raising it.
  spec.columns_to_read = 9;
  TextReader reader;
  reader.open_text(c.text);
  read_column_spec(reader, spec);
  EXPECT_EQ(spec.x.column, c.x);
  EXPECT_EQ(spec.y.column, c.y);
  EXPECT_EQ(spec.z.column, c.z);
  EXPECT_EQ(spec.columns_to_read, c.columns_to_read);
}

// $0 $0 $0 gives a count of 0, because the count follows the largest column named. A formula such
// as sqrt($2) leaves z at -1.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupLine,
    testing::Values(SetupCase{"x y z\n", 1, 2, 3, 3}, SetupCase{"x $4 sqrt($2)\n", 1, 4, -1, 4},
                    // The setup line replaces the count, so it can lower it.
                    SetupCase{"x y $2\n", 1, 2, 2, 2}, SetupCase{"$0 $0 $0\n", 0, 0, 0, 0},
                    SetupCase{"$7 y z\n", 7, 2, 3, 7}, SetupCase{"x $8 z\n", 1, 8, 3, 8},
                    // The words may spread over lines, with comments between them.
                    SetupCase{"x\n# a comment\n  $5 % another\n\n y\n", 1, 5, 2, 5}));

TEST(ColumnSources, SetupLineKeepsTheFormulaText) {
  ColumnSpec spec;
  TextReader reader;
  reader.open_text("x $4 SQRT($2)\n");
  read_column_spec(reader, spec);
  ASSERT_TRUE(spec.z.formula.has_value());
  // Setup-file formulas are lowercased like option ones.
  EXPECT_EQ(spec.z.formula->text(), "sqrt($2)");
}

TEST(ColumnSources, SetupLineEndingEarlyIsAReadError) {
  ColumnSpec spec;
  TextReader reader;
  reader.open_text("x y\n");
  const Failure failure = test::failure_of([&] { read_column_spec(reader, spec); });
  EXPECT_EQ(failure.message, "There is an ERROR on line 2 !\n");
  EXPECT_EQ(failure.stream, ConsoleStream::err);
  EXPECT_EQ(failure.exit_code, 1);
}

}  // namespace
}  // namespace quorix
