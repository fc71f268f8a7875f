// Tests of the PNG resolution: its value, the long option --dpi and the setup-file key dpi:.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/option_scanner.h"
#include "config/option_values.h"
#include "config/setup_keyword.h"
#include "test_reporter.h"
#include "test_util.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

using test::failure_of;

// One text and the resolution parse_whole_in_range should give for it, or nullopt where the text
// must be refused.
struct DpiCase {
  std::string_view text;
  std::optional<int> dpi;
};

// The bounds are inclusive: 10 and 2400 pass, while 9 and 2401 fail. Leading zeros are allowed
// ("0150" gives 150), but a sign, an edge blank, a fraction, an exponent, trailing letters, the
// empty text and a number too long for any int are refused. "00" is a proper number whose value 0
// lies below 10, so it fails too.
constexpr DpiCase dpi_cases[] = {
    {"150", 150},
    {"10", 10},
    {"2400", 2400},
    {"72", 72},
    {"0150", 150},
    {"9", std::nullopt},
    {"2401", std::nullopt},
    {"0", std::nullopt},
    {"-150", std::nullopt},
    {"+150", std::nullopt},
    {"", std::nullopt},
    {" 150", std::nullopt},
    {"150 ", std::nullopt},
    {"150x", std::nullopt},
    {"1.5e2", std::nullopt},
    {"150.0", std::nullopt},
    {"99999999999999999999", std::nullopt},
    // Leading zeros are no part of the number, however many.
    {"000000300", 300},
    {"0000000000000000000010", 10},
    {"00", std::nullopt},
};

// The quotes make the cases that differ only by an edge blank, such as " 150" and "150 ",
// distinguishable in the printed parameter.
void PrintTo(const DpiCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// The PNG resolution and that of the image form are read alike.
class ParseDpi : public testing::TestWithParam<DpiCase> {};

TEST_P(ParseDpi, TakesAWholeNumberFromTenTo2400) {
  const DpiCase& c = GetParam();
  // The cases at 9/10 and 2400/2401 pin min_dpi and max_dpi to the range in the test's name.
  EXPECT_EQ(parse_whole_in_range(c.text, min_dpi, max_dpi), c.dpi) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ParseDpi, testing::ValuesIn(dpi_cases));

// The configuration after the command line "quorix -i d" and `words`.
Config scanned(const std::vector<std::string>& words) {
  Config config;
  config.run.command_line = {"quorix", "-i", "d"};
  config.run.command_line.insert(config.run.command_line.end(), words.begin(), words.end());
  scan_options(config, {}, 1, test::no_reporter());
  return config;
}

TEST(DpiOption, SetsThePngResolutionInBothSpellings) {
  // With no --dpi at all, the resolution keeps the initial value 150.
  EXPECT_EQ(scanned({}).output.dpi, 150);
  EXPECT_EQ(scanned({"--dpi", "300"}).output.dpi, 300);
  EXPECT_EQ(scanned({"--dpi=72", "-o", "x.png"}).output.dpi, 72);
  // A repeated --dpi does not fail; the later value replaces the earlier one, so 96 wins over 72.
  EXPECT_EQ(scanned({"--dpi=72", "--dpi", "96"}).output.dpi, 96);
}

TEST(DpiOption, RefusesAValueThatIsNoResolution) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // The refused value is echoed as given, even when it is empty after "--dpi="; a --dpi with no
  // following word gets its own message instead.
  const Case cases[] = {
      {{"--dpi", "0"}, "Option --dpi requires a whole number from 10 to 2400, not 0\n"},
      {{"--dpi=abc"}, "Option --dpi requires a whole number from 10 to 2400, not abc\n"},
      {{"--dpi="}, "Option --dpi requires a whole number from 10 to 2400, not \n"},
      {{"--dpi", "5000"}, "Option --dpi requires a whole number from 10 to 2400, not 5000\n"},
      {{"--dpi"}, "Option --dpi requires a value\n"},
  };
  for (const Case& c : cases) {
    // Each refusal goes to the error stream and ends the run with exit code 1.
    const Failure failure = failure_of([&] { scanned(c.words); });
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.stream, ConsoleStream::err);
    EXPECT_EQ(failure.exit_code, 1);
  }
}

// The configuration after the keyword setup text `text`.
Config read_setup(const std::string& text) {
  TextReader reader;
  reader.open_text(text);
  Config config;
  read_keyword_setup(reader, config, test::no_reporter());
  return config;
}

TEST(DpiKey, SetsThePngResolution) {
  // A setup text without a dpi: key leaves the initial 150.
  EXPECT_EQ(read_setup("title: x\nEND\n").output.dpi, 150);
  EXPECT_EQ(read_setup("dpi: 300\nEND\n").output.dpi, 300);
  // Blanks between the colon and the number are skipped, and a later key on the next line does not
  // disturb the value.
  EXPECT_EQ(read_setup("dpi:   600\noutput_ps_file: map.png\nEND\n").output.dpi, 600);
}

TEST(DpiKey, RefusesAValueThatIsNoResolution) {
  for (const char* text : {"title: x\ndpi: 0\nEND\n", "title: x\ndpi: many\nEND\n",
                           "title: x\ndpi: 72.5\nEND\n"}) {
    const Failure failure = failure_of([&] { read_setup(text); });
    EXPECT_EQ(failure.message, "dpi: a whole number from 10 to 2400 required on line 2 !\n")
        << text;
    EXPECT_EQ(failure.exit_code, 1);
  }
}

}  // namespace
}  // namespace quorix
