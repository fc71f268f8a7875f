// The plan of a run: the data's first lines, the ranges found by autoscaling, the map's form,
// and the copy of data that can be read only once.
#include "app/plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/modern.h"
#include "test_reporter.h"
#include "test_util.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

/// The plan of `config` over the data `text` in memory.
RunPlan plan_over(const Config& config, const std::string& text,
                  Reporter& reporter = test::no_reporter()) {
  // Each plan gets a generator of its own, so no two calls to plan_over share one.
  FormulaRandom random;
  // The in-memory source is named "data", the same name the helpers put in config.data.input_file.
  return make_plan(config, DataSource::in_memory(text, "data"), random, reporter);
}

// The input is "data", and whether the leading text lines are notes is decided from the text
// itself rather than fixed by the configuration.
Config notes_follow_the_text() {
  Config config;
  config.data.input_file = "data";
  config.texts.notes = NotesChoice::when_text;
  return config;
}

// The fields are a label for the case, whether the plan should treat the leading lines as notes,
// and the line on which it should find the first data.
struct FirstLinesCase {
  const char* what;
  std::string data;
  bool notes;
  int first_line;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const FirstLinesCase& c, std::ostream* out) { *out << c.what; }

const FirstLinesCase first_lines_cases[] = {
    {"two lines of text are notes", "run 7\nsample b\n1 2 3\n4 5 6\n", true, 3},
    {"one heading is passed over", "x y z\n1 2 3\n4 5 6\n", false, 2},
    {"data from the first line", "1 2 3\n4 5 6\n", false, 1},
};

class PlannedFirstLines : public testing::TestWithParam<FirstLinesCase> {};

TEST_P(PlannedFirstLines, FollowTheTextOfTheData) {
  const FirstLinesCase& c = GetParam();
  const RunPlan plan = plan_over(notes_follow_the_text(), c.data);
  // Asserting first stops the test before the optional is dereferenced when the plan decided no
  // first lines.
  ASSERT_TRUE(plan.first_lines.has_value());
  EXPECT_EQ(plan.first_lines->notes, c.notes);
  EXPECT_EQ(plan.first_lines->first_line, c.first_line);
}

INSTANTIATE_TEST_SUITE_P(Table, PlannedFirstLines, testing::ValuesIn(first_lines_cases));

TEST(Plan, ConfiguredFirstLinesStandWhateverTheData) {
  Config config;
  config.data.input_file.emplace("data");
  config.data.first_line = 5;
  config.texts.notes = NotesChoice::hidden;
  const RunPlan plan = plan_over(config, "1 2 3\n");
  ASSERT_TRUE(plan.first_lines.has_value());
  EXPECT_FALSE(plan.first_lines->notes);
  EXPECT_EQ(plan.first_lines->first_line, 5);
}

TEST(Plan, AutoscaledAxesTakeTheDataAndTheOthersStayAsConfigured) {
  Config config = notes_follow_the_text();
  config.scales.autoscale = {true, false, true};
  config.scales.ranges.y = {-3, 3};
  test::RecordingReporter reporter;
  // The two text lines are notes, so the points are (1,7,-2), (4,5,6) and (2,9,10). Autoscaled x
  // spans 1..4 and z spans -2..10. The y of the data runs 5..9, but y stays at the configured
  // -3..3 because it is not autoscaled.
  const RunPlan plan = plan_over(config, "a\nb\n1 7 -2\n4 5 6\n\n2 9 10\n", reporter);
  EXPECT_EQ(plan.ranges.x.from, 1);
  EXPECT_EQ(plan.ranges.x.to, 4);
  EXPECT_EQ(plan.ranges.y.from, -3);
  EXPECT_EQ(plan.ranges.y.to, 3);
  EXPECT_EQ(plan.ranges.z.from, -2);
  // make_plan writes the data's ranges into the plan only. The configuration's x.to still holds
  // 10, not the 4 read from the data.
  EXPECT_EQ(plan.ranges.z.to, 10);
  // The configuration keeps what it was given.
  EXPECT_EQ(config.scales.ranges.x.to, 10);
  // The account report must say where the autoscaled ranges came from.
  EXPECT_NE(reporter.of(ReportKind::account).find("Autoscale: reading from data\n"),
            std::string::npos);
}

TEST(Plan, ALargeMapBecomesAnImageUnlessItsFormWasChosen) {
  // 5001 points, one more than a map may have as vectors.
  std::string data;
  // With i from 0 through 5000 inclusive there are 5001 lines. x is i%50 and y is i/50, so only
  // i=5000 gives y=100, as the line "0 100 2" (5000%7 is 2).
  for (int i = 0; i <= 5000; ++i)
    data += std::to_string(i % 50) + ' ' + std::to_string(i / 50) + ' ' + std::to_string(i % 7) +
            '\n';
  Config config;
  apply_modern_defaults(config);
  config.data.input_file = "data";
  test::RecordingReporter reporter;
  // default_image_dpi must be the 300 that the report below states.
  EXPECT_EQ(plan_over(config, data, reporter).image_dpi, default_image_dpi);
  const std::string& told = reporter.of(ReportKind::account);
  // rfind picks the last "The map" text, so any earlier account lines do not affect the
  // comparison.
  EXPECT_EQ(told.substr(told.rfind("The map")),
            "The map has 5001 points: it is drawn as an image of 300 dpi (--vector draws it "
            "with vectors)\n");

  // An explicit --image resolution overrides the default one.
  config.map.image_dpi = 150;
  EXPECT_EQ(plan_over(config, data).image_dpi, 150);
  // The resolution is cleared so that --vector alone is what removes the image.
  config.map.image_dpi.reset();
  config.map.vector = true;
  EXPECT_FALSE(plan_over(config, data).image_dpi.has_value());
  config.map.vector = false;
  // With image_when_large off, even 5001 points stay vectors.
  config.map.image_when_large = false;
  EXPECT_FALSE(plan_over(config, data).image_dpi.has_value());

  // Only the last line contains "0 100 ", so erasing from there drops exactly one point.
  data.erase(data.rfind("0 100 "));  // 5000 points
  config.map.image_when_large = true;
  // 5000 points is at the limit, not over it, so the map stays vectors.
  EXPECT_FALSE(plan_over(config, data).image_dpi.has_value());
}

// A picture's map is an image at the picture's own resolution, whether modern or not and however
// few its points, unless --vector is named; the document forms keep vectors for a small map.
TEST(Plan, APictureDrawsItsMapInItsOwnPixels) {
  // expected is the image_dpi the plan should give, or none for vectors.
  struct Case {
    const char* output;
    bool modern;
    bool vector;
    std::optional<int> image_dpi;  ///< --image=DPI
    std::optional<int> expected;
  };
  // Raster outputs get the 72 dpi of the output whatever the letter case of their extension, even
  // when --image asks for 300. --vector, pdf and svg keep vectors. A ps output takes --image as
  // given. A piped command keeps vectors, even though the command's text ends in ".png".
  const Case cases[] = {
      {"map.png", false, false, std::nullopt, 72},
      {"MAP.JPG", false, false, std::nullopt, 72},
      {"map.tiff", true, false, std::nullopt, 72},
      {"map.png", false, false, 300, 72},  // resampled pixels would blur the cells' edges
      {"map.png", false, true, std::nullopt, std::nullopt},
      {"map.png", true, true, std::nullopt, std::nullopt},
      {"map.pdf", false, false, std::nullopt, std::nullopt},
      {"map.svg", true, false, std::nullopt, std::nullopt},
      {"map.ps", false, false, 200, 200},
      {"|cat > x.png", false, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The cases share one test, so each failure is labelled with the output and its flags.
    SCOPED_TRACE(std::string(c.output) + (c.modern ? " modern" : "") + (c.vector ? " vector" : ""));
    Config config = notes_follow_the_text();
    if (c.modern) apply_modern_defaults(config);
    config.output.file = c.output;
    // 72 is the picture's own resolution that the raster cases expect back.
    config.output.dpi = 72;
    config.map.vector = c.vector;
    config.map.image_dpi = c.image_dpi;
    test::RecordingReporter reporter;
    EXPECT_EQ(plan_over(config, "a\nb\n1 2 3\n2 2 4\n\n1 3 5\n2 3 6\n", reporter).image_dpi,
              c.expected);
    // Only four points are planned, so the plan gives no large-map report for any case.
    EXPECT_EQ(reporter.of(ReportKind::account).find("The map has"), std::string::npos);
  }
}

TEST(Plan, ScansEndWhereTheDataShowThemWhenTheyChoose) {
  Config config;
  apply_modern_defaults(config);
  // Under the modern defaults, where scans end is left for the data to decide.
  EXPECT_EQ(config.data.scan_break, ScanBreak::from_data);
  config.data.input_file = "data";
  // There is no blank line, and y changes after every two points: (0,0), (1,0), then (0,1). So
  // scans must end where column 2 changes.
  const std::string rows = "x,y,z\n0,0,1\n1,0,2\n0,1,3\n1,1,4\n";
  test::RecordingReporter reporter;
  EXPECT_EQ(plan_over(config, rows, reporter).scan_break, ScanBreak::y);
  // Only the first line of the account report is compared.
  EXPECT_EQ(reporter.of(ReportKind::account).substr(0, reporter.of(ReportKind::account).find('\n') + 1),
            "Scans end where column 2 changes (--scans y): no blank line in the first 4 points\n");

  // Blank lines: they end the scans, and nothing is said.
  test::RecordingReporter quiet;
  // A blank line after two points decides the break by itself, with no report.
  EXPECT_EQ(plan_over(config, "x y z\n0 0 1\n1 0 2\n\n0 1 3\n1 1 4\n", quiet).scan_break,
            ScanBreak::blank_line);
  EXPECT_EQ(quiet.of(ReportKind::account).find("Scans"), std::string::npos);

  // What is configured stands, whatever the data.
  config.data.scan_break = ScanBreak::x;
  // A configured break is used even though the rows point to y.
  EXPECT_EQ(plan_over(config, rows).scan_break, ScanBreak::x);

  // Data read once, and no copy: the map's own reader looks.
  Config once;
  // Unlike config, once gets no modern defaults. The leading '<' makes the input the output of a
  // command.
  once.data.input_file = "<printf '0 0 1\\n1 0 1\\n'";
  once.data.scan_break = ScanBreak::from_data;
  FormulaRandom random;
  // Without a copy to look at, the plan leaves the break undecided.
  EXPECT_FALSE(make_plan(once, DataSource::resolve(*once.data.input_file), random,
                         test::no_reporter())
                   .scan_break.has_value());
}

TEST(Plan, DataReadOnlyOnceAreCopiedForTheAutoscalePassAndTheMap) {
  Config config;
  apply_modern_defaults(config);
  config.data.input_file = "<printf '1 2 3\\n4 5 6\\n'";
  FormulaRandom random;
  const RunPlan plan =
      make_plan(config, DataSource::resolve(*config.data.input_file), random, test::no_reporter());
  // A copy exists because the command's output can be read only once.
  ASSERT_NE(plan.copy, nullptr);
  EXPECT_TRUE(plan.data.runs_command());
  // readable is what later readers open: the copy, which can be read twice, unlike the command.
  EXPECT_TRUE(plan.readable.can_read_twice());
  // Ranges come from the command's points (1,2,3) and (4,5,6).
  EXPECT_EQ(plan.ranges.x.from, 1);
  EXPECT_EQ(plan.ranges.z.to, 6);
  TextReader copy;
  copy.open(plan.readable);
  // 100 exceeds the 12 bytes of output, so the peek must return the whole text held in the copy.
  EXPECT_EQ(copy.peek_text(100), "1 2 3\n4 5 6\n");
}

}  // namespace
}  // namespace quorix
