// Missing values and infinities on the map, and data separated by commas or semicolons: whole
// runs inside the process, their documents compared.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/column_sources.h"
#include "config/config.h"
#include "test_util.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

// Two note lines and two scans of three points over the default ranges; z of the six points from
// `z` (words as the data hold them), the first scan's points first. Columns separated by
// `separator`.
std::string two_scans(const std::vector<std::string>& z, const std::string& separator = " ") {
  return test::grid_data({.scans = 2, .points = 3, .z_words = z, .separator = separator,
                          .blank_after_last_scan = false});
}

// The map's form and z axis as a run's options give them.
enum class Form { grid, compact, rods, log_grid };

Config config_of(Form form) {
  Config config;
  config.data.input_file = "data";
  config.map.compact = form == Form::compact;
  if (form == Form::rods) {
    config.map.form = MapForm::rods;
    config.map.rod_width = 0.5;
  }
  if (form == Form::log_grid) {
    config.scales.log_z = true;
    config.scales.ranges.z = {1, 10};
  }
  return config;
}

// The map part of a document: from its begin comment to the end of the clip.
std::string map_of(const std::string& document) {
  const std::size_t begin = document.find("%quorix_map_begin");
  const std::size_t end = document.find("grestore", begin);
  return document.substr(begin, end - begin);
}

// The drawing commands of a map: quadrangles (grid and compact forms) or rods.
int drawn(const std::string& map, Form form) {
  int found = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = map.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line = std::string_view(map).substr(start, end - start);
    if (form == Form::rods)
      found += line.ends_with(" v");
    else if (form == Form::compact)
      found += line.ends_with(" f") || (line.ends_with("x") && !line.starts_with("/x"));
    else
      found += line.ends_with(" h");
  }
  return found;
}

struct MissingCase {
  const char* what;
  Form form;
  std::vector<std::string> z;
  int drawn;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.what; }

// The strip between the two scans has two quadrangles; the point at index 1 (and 4) is a corner of
// both, the others of one. Rods: one per point.
const MissingCase missing_cases[] = {
    {"grid, nothing missing", Form::grid, {"5", "5", "5", "5", "5", "5"}, 2},
    {"grid, an outer corner missing", Form::grid, {"nan", "5", "5", "5", "5", "5"}, 1},
    {"grid, a shared corner missing", Form::grid, {"5", "NaN", "5", "5", "5", "5"}, 0},
    {"grid, a corner of the second scan", Form::grid, {"5", "5", "5", "5", "5", "NAN"}, 1},
    {"compact, an outer corner missing", Form::compact, {"nan", "5", "5", "5", "5", "5"}, 1},
    {"compact, a shared corner missing", Form::compact, {"5", "nan", "5", "5", "5", "5"}, 0},
    {"log z, an outer corner missing", Form::log_grid, {"nan", "5", "5", "5", "5", "5"}, 1},
    {"rods, nothing missing", Form::rods, {"5", "5", "5", "5", "5", "5"}, 6},
    {"rods, one missing", Form::rods, {"5", "nan", "5", "5", "5", "5"}, 5},
    {"grid, infinite z is drawn", Form::grid, {"inf", "5", "5", "5", "5", "-inf"}, 2},
    {"grid, +inf and -inf among the corners", Form::grid, {"inf", "-inf", "5", "5", "5", "5"},
     1},
};

class MissingValues : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingValues, LeaveOutWhatTheyAreCornersOf) {
  const MissingCase& c = GetParam();
  const test::InProcessRun run = test::run_in_process(config_of(c.form), two_scans(c.z));
  ASSERT_FALSE(run.failed) << run.failure.message;
  EXPECT_TRUE(run.written);
  EXPECT_EQ(drawn(map_of(run.document), c.form), c.drawn) << map_of(run.document);
}

INSTANTIATE_TEST_SUITE_P(Table, MissingValues, testing::ValuesIn(missing_cases));

TEST(MissingValues, AQuadrangleLeftOutIsTheOneWithTheMissingCorner) {
  const Config config = config_of(Form::grid);
  const std::string all = map_of(test::run_in_process(config, two_scans({"1", "2", "3", "4", "5",
                                                                         "6"})).document);
  const std::string missing = map_of(
      test::run_in_process(config, two_scans({"1", "2", "nan", "4", "5", "6"})).document);
  // The first quadrangle is written as before; the second one, which needs the missing point,
  // is not.
  const std::size_t first_end = all.find(" h\n") + 3;
  EXPECT_EQ(missing.substr(0, first_end), all.substr(0, first_end));
  EXPECT_EQ(drawn(missing, Form::grid), 1);
}

TEST(MissingValues, AZFormulaWithoutANumberDrawsNothingThere) {
  Config config = config_of(Form::grid);
  // sqrt of a negative z: the first scan's points have none.
  set_column_source(config.data.columns, "sqrt(z)", 3);
  const test::InProcessRun run =
      test::run_in_process(config, two_scans({"-1", "-1", "-1", "4", "4", "4"}));
  ASSERT_FALSE(run.failed) << run.failure.message;
  EXPECT_EQ(drawn(map_of(run.document), Form::grid), 0);
}

TEST(MissingValues, InfiniteXOrYHasNoPlaceOnThePage) {
  std::string data = two_scans({"5", "5", "5", "5", "5", "5"});
  data.replace(data.find("\n0 0 5\n") + 1, 1, "inf");  // the first point's x
  const test::InProcessRun run = test::run_in_process(config_of(Form::grid), data);
  ASSERT_FALSE(run.failed) << run.failure.message;
  EXPECT_EQ(drawn(map_of(run.document), Form::grid), 1);
}

struct SeparatorCase {
  const char* what;
  const char* separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* out) { *out << c.what; }

const SeparatorCase separator_cases[] = {
    {"commas", ","},
    {"semicolons", ";"},
    {"commas and blanks", ", "},
    {"tabs around semicolons", "\t;\t"},
};

class SeparatedData : public testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatedData, GivesTheMapOfBlankSeparatedData) {
  const std::vector<std::string> z = {"1", "2", "nan", "4", "5", "6"};
  for (Form form : {Form::grid, Form::compact, Form::rods, Form::log_grid}) {
    const Config config = config_of(form);
    const test::InProcessRun blanks = test::run_in_process(config, two_scans(z));
    const test::InProcessRun separated =
        test::run_in_process(config, two_scans(z, GetParam().separator));
    ASSERT_FALSE(separated.failed) << separated.failure.message;
    EXPECT_EQ(separated.document, blanks.document) << static_cast<int>(form);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SeparatedData, testing::ValuesIn(separator_cases));

}  // namespace
}  // namespace quorix
