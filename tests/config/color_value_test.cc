// Colours as the option --missing-color and the key missing_color: give them: the accepted
// spellings, and each fault with the report that names it.
#include "config/color_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "config/option_scanner.h"
#include "config/setup_file.h"
#include "test_reporter.h"
#include "test_util.h"

namespace quorix {
namespace {

// Exactly one outcome is expected: a colour with an empty fault, or no colour with the fault's
// text.
struct ColorCase {
  const char* text;
  std::optional<RgbColor> color;
  const char* fault;  // the reason given when there is no colour
};

// Quoting shows the empty and space-holding texts plainly in test names.
void PrintTo(const ColorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Hex digits may be in either case, and leading zeros are allowed in r,g,b. Names ignore case, and
// gray and grey both give 128. A field of four digits such as 1000 is a shape fault. Three digits
// above 255 get a range fault naming the value. Spaces, signs, fractions and a lone number are all
// shape faults.
const ColorCase color_cases[] = {
    {"#000000", RgbColor{0, 0, 0}, ""},
    {"#ff8001", RgbColor{255, 128, 1}, ""},
    {"#A0b0C0", RgbColor{160, 176, 192}, ""},
    {"#FFfF09", RgbColor{255, 255, 9}, ""},
    {"0,0,0", RgbColor{0, 0, 0}, ""},
    {"255,128,7", RgbColor{255, 128, 7}, ""},
    {"007,08,9", RgbColor{7, 8, 9}, ""},
    {"gray", RgbColor{128, 128, 128}, ""},
    {"Grey", RgbColor{128, 128, 128}, ""},
    {"BLACK", RgbColor{0, 0, 0}, ""},
    {"white", RgbColor{255, 255, 255}, ""},
    {"red", RgbColor{255, 0, 0}, ""},
    {"green", RgbColor{0, 128, 0}, ""},
    {"blue", RgbColor{0, 0, 255}, ""},
    {"", std::nullopt,
     "no colour given: #rrggbb, r,g,b or a name (black, white, gray, grey, red, green, blue)"},
    {"#12345", std::nullopt, "#12345 is not #rrggbb: six hexadecimal digits follow the #"},
    {"#1234567", std::nullopt, "#1234567 is not #rrggbb: six hexadecimal digits follow the #"},
    {"#12345g", std::nullopt, "#12345g is not #rrggbb: six hexadecimal digits follow the #"},
    {"#", std::nullopt, "# is not #rrggbb: six hexadecimal digits follow the #"},
    {"1,2", std::nullopt, "1,2 is not r,g,b: three whole numbers from 0 to 255"},
    {"1,2,3,4", std::nullopt, "1,2,3,4 is not r,g,b: three whole numbers from 0 to 255"},
    {"1,,3", std::nullopt, "1,,3 is not r,g,b: three whole numbers from 0 to 255"},
    {"1, 2,3", std::nullopt, "1, 2,3 is not r,g,b: three whole numbers from 0 to 255"},
    {"-1,2,3", std::nullopt, "-1,2,3 is not r,g,b: three whole numbers from 0 to 255"},
    {"0.5,2,3", std::nullopt, "0.5,2,3 is not r,g,b: three whole numbers from 0 to 255"},
    {"1000,2,3", std::nullopt, "1000,2,3 is not r,g,b: three whole numbers from 0 to 255"},
    {"1,2,256", std::nullopt, "1,2,256: 256 lies above 255"},
    {"300,2,3", std::nullopt, "300,2,3: 300 lies above 255"},
    {"128", std::nullopt, "128 is not r,g,b: three whole numbers from 0 to 255"},
    {"pink", std::nullopt,
     "pink is not a colour: #rrggbb, r,g,b or a name (black, white, gray, grey, red, green, "
     "blue)"},
    {"grayish", std::nullopt,
     "grayish is not a colour: #rrggbb, r,g,b or a name (black, white, gray, grey, red, green, "
     "blue)"},
};

class ParseColor : public testing::TestWithParam<ColorCase> {};

TEST_P(ParseColor, GivesTheColourOrWhyThereIsNone) {
  const ColorCase& c = GetParam();
  // parse_color returns the colour and the fault together, never throwing.
  const ColorValue value = parse_color(c.text);
  EXPECT_EQ(value.color, c.color);
  EXPECT_EQ(value.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseColor, testing::ValuesIn(color_cases));

// The option and the key set the colour; a fault ends the run with a report naming the option,
// or the key and its line.
TEST(MissingColorSetting, OptionAndKeySetTheColourOrReportTheFault) {
  // key chooses the setup-file key over the option. report is the whole failure text expected.
  struct Case {
    bool key;
    std::string value;
    std::optional<RgbColor> color;
    std::string report;
  };
  const Case cases[] = {
      {false, "#102030", RgbColor{16, 32, 48}, ""},
      {false, "pink", std::nullopt,
       "Option --missing-color: pink is not a colour: #rrggbb, r,g,b or a name (black, white, "
       "gray, grey, red, green, blue)\n"},
      {false, "", std::nullopt,
       "Option --missing-color: no colour given: #rrggbb, r,g,b or a name (black, white, gray, "
       "grey, red, green, blue)\n"},
      {true, "1,2,3", RgbColor{1, 2, 3}, ""},
      {true, "1,2,300", std::nullopt, "Wrong missing_color: on line 3\n1,2,300: 300 lies above 255\n"},
  };
  // The setup files for the key cases are written into this temporary folder.
  const test::TempFolder temp;
  const std::string& folder = temp.path();
  for (const Case& c : cases) {
    Config config;
    // Fills config through one of the two routes, so both the success check and failure_of can run
    // it.
    const auto apply = [&] {
      if (c.key) {
        test::write_file(folder + "/run.qrx", "quorix_version: 1\ninput_data_file: in.dat\n"
                                              "missing_color: " + c.value + "\nEND\n");
        // Whatever read_setup_file prints to stderr is captured and dropped. On a throw the
        // capture is ended before rethrowing, so the next case does not start with capture still
        // on.
        testing::internal::CaptureStderr();
        try {
          read_setup_file(folder + "/run.qrx", config, test::no_reporter());
        } catch (...) {
          testing::internal::GetCapturedStderr();
          throw;
        }
        testing::internal::GetCapturedStderr();
      } else {
        // The colour is given in the --missing-color=VALUE form, with an input file so the options
        // are complete.
        config.run.command_line = {"quorix", "--missing-color=" + c.value, "-i", "in.dat"};
        scan_options(config, {}, 1, test::no_reporter());
      }
    };
    // Accepted values are applied directly. Faulty ones must fail with exactly the expected
    // report.
    if (c.color) {
      apply();
      EXPECT_EQ(config.map.missing_color, c.color) << c.value;
    } else {
      EXPECT_TRUE(test::is_report(test::failure_of(apply), c.report)) << c.value;
    }
  }
}

}  // namespace
}  // namespace quorix
