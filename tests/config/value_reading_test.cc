// Reading a parameter's value by its rule on each route: a choice of words, as options and keys
// that a row of the table names.
#include "config/value_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_reporter.h"
#include "test_util.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

constexpr std::string_view sides[] = {"left", "right", "centre"};

// A row of a choice, storing the place of the word it is given as the alignment.
constexpr Parameter side_row{
    .name = "side",
    .long_name = "side",
    .key = "side:",
    .arity = Arity::one,
    .value = {.kind = ValueKind::choice, .expected = "left, right or centre", .words = sides},
    .set = [](Config& c, const Value& v) { c.map.alignment = static_cast<ScanAlignment>(v.whole); }};

ScanAlignment by_option(const std::string& word) {
  Config config;
  const ArgumentList list{"quorix", "--side", word};
  int index = 3;
  OptionWords words{{word}, list, index, test::no_reporter()};
  apply_option(side_row, config, words, "--side", true);
  return config.map.alignment;
}

ScanAlignment by_key(const std::string& text) {
  Config config;
  TextReader reader;
  reader.open_text(text);
  read_key_value(side_row, reader, config, test::no_reporter());
  return config.map.alignment;
}

TEST(ChoiceValue, TakesOneOfItsWordsInAnyCaseOnEveryRoute) {
  EXPECT_EQ(by_option("right"), ScanAlignment::right);
  EXPECT_EQ(by_option("Centre"), ScanAlignment::centre);
  EXPECT_EQ(by_key(" LEFT\n"), ScanAlignment::left);
  EXPECT_EQ(by_key("\n  centre # the middle\n"), ScanAlignment::centre);
}

TEST(ChoiceValue, RefusesAnyOtherWordSayingWhatItTakes) {
  for (const char* word : {"middle", "", "lefty", "righ"}) {
    EXPECT_TRUE(test::is_report(test::failure_of([&] { by_option(word); }),
                                std::string("Option --side takes left, right or centre, not ") +
                                    word + "\n"))
        << word;
  }
  EXPECT_TRUE(test::is_report(test::failure_of([] { by_key("\nmiddle\n"); }),
                              "side: left, right or centre required on line 2 !\n"));
}

}  // namespace
}  // namespace quorix
