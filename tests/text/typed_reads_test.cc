// Words, characters, quoted texts and numbers read through the reader.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::failure_of;
using test::is_report;


class TypedReads : public testing::Test {
 protected:
  TextReader reader;
};

TEST_F(TypedReads, WordsAndCharactersPassOverComments) {
  reader.open_text("#abc def\n  x !rest\n% line\n y\n");
  std::string word;
  reader.read_word(word);
  EXPECT_EQ(word, "x");
  EXPECT_EQ(reader.read_char(), 'y');
  EXPECT_EQ(reader.line_number, 4);
}

TEST_F(TypedReads, NumbersAfterCommentLinesAndBeforeComments) {
  reader.open_text("% first\n\n5% text\n");
  EXPECT_EQ(reader.read_int(), 5);
  EXPECT_EQ(reader.line_number, 3);
  reader.end_line();
  EXPECT_EQ(reader.line_number, 4);
}

struct RealCase {
  const char* text;
  double value;
  const char* left;  // what the next word is afterwards ("" for the end)
};

void PrintTo(const RealCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class RealReads : public testing::TestWithParam<RealCase> {};

TEST_P(RealReads, FollowTheExtractionGrammar) {
  const RealCase& c = GetParam();
  TextReader reader;
  reader.open_text(c.text);
  EXPECT_EQ(reader.read_double(), c.value);
  if (*c.left != 0) {
    std::string word;
    reader.read_word(word);
    EXPECT_EQ(word, c.left);
  } else {
    EXPECT_TRUE(reader.at_file_end());
  }
}

constexpr RealCase real_cases[] = {
    {"2e3 .", 2000, "."},
    {".5 .", 0.5, "."},
    {"1. .", 1, "."},
    {"-1.5e-3 .", -0.0015, "."},
    {"+4 .", 4, "."},
    {"1e5x", 1e5, "x"},
    {"7.25e+2", 725, ""},
    {"1e-400 .", 0, "."},
    {"0.1 .", 0.1, "."},
    {"12abc", 12, "abc"},
    {"3.5.5", 3.5, ".5"},
    {"1E2 .", 100, "."},
    // The character after 9 is no digit.
    {"9: .", 9, ":"},
    // A mantissa of 20 digits does not fit 64 bits: it must not wrap to 1.
    {"18446744073709551617 .", 1.8446744073709552e19, "."},
    // Beyond 2^53 a mantissa is no longer exact.
    {"9007199254740995e-1 .", 900719925474099.5, "."},
};
INSTANTIATE_TEST_SUITE_P(Table, RealReads, testing::ValuesIn(real_cases));

TEST_F(TypedReads, IntegersStopAtTheFirstCharacterThatCannotContinueThem) {
  reader.open_text("12abc 1.5 -2147483648 +7");
  EXPECT_EQ(reader.read_int(), 12);
  std::string word;
  reader.read_word(word);
  EXPECT_EQ(word, "abc");
  EXPECT_EQ(reader.read_int(), 1);
  reader.read_word(word);
  EXPECT_EQ(word, ".5");
  EXPECT_EQ(reader.read_int(), -2147483648);
  EXPECT_EQ(reader.read_long(), 7);
}

struct BadNumberCase {
  const char* text;
  bool integer;
  const char* message;
};

void PrintTo(const BadNumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class BadNumbers : public testing::TestWithParam<BadNumberCase> {};

TEST_P(BadNumbers, AreReportedWithTheirLine) {
  const BadNumberCase& c = GetParam();
  TextReader reader;
  reader.open_text(c.text);
  const Failure failure = failure_of([&] {
    if (c.integer)
      reader.read_int();
    else
      reader.read_double();
  });
  EXPECT_TRUE(is_report(failure, c.message));
}

const BadNumberCase bad_number_cases[] = {
    {"\nabc 5", true, "ERROR on line 2: found string \"abc\" instead of integer number\n"},
    {"x1", false, "ERROR on line 1: found string \"x1\" instead of real number\n"},
    {"-abc", false, "ERROR on line 1: found string \"-abc\" instead of real number\n"},
    {"1e400 2", false, "ERROR on line 1: found string \"1e400\" instead of real number\n"},
    {"2147483648 ", true, "ERROR on line 1: found string \"2147483648\" instead of integer number\n"},
    {"1e x", false, "ERROR on line 1: found string \"1e\" instead of real number\n"},
    {"  \n\n", false, "There is an ERROR on line 3 !\n"},
    {"% only a comment", true, "There is an ERROR on line 2 !\n"},
    {"1e", false, "There is an ERROR on line 1 !\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, BadNumbers, testing::ValuesIn(bad_number_cases));

TEST_F(TypedReads, PlainExtractionKnowsNoComments) {
  reader.open_text("  7 #8");
  double value = 0;
  EXPECT_TRUE(reader.extract_double(value));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(reader.extract_double(value));
  EXPECT_TRUE(reader.fail());
}

TEST_F(TypedReads, NumbersAcrossTheBufferEnd) {
  // Numbers straddling every buffer boundary read whole.
  std::string text;
  for (int i = 0; i < 60000; ++i) text += std::to_string(i) + ".25 ";
  reader.open_text(text);
  for (int i = 0; i < 60000; ++i) ASSERT_EQ(reader.read_double(), i + 0.25) << i;
}

TEST_F(TypedReads, WordsAcrossTheBufferEnd) {
  // Words of every length up to 300 straddle the buffer's ends; one word is longer than the
  // buffer itself and is kept only to the limit.
  std::vector<std::string> words;
  std::string text;
  for (int i = 0; text.size() < 800000; ++i) {
    words.emplace_back(static_cast<std::size_t>(1 + i % 300), static_cast<char>('a' + i % 26));
    text += words.back() + (i % 7 == 0 ? "\n" : " ");
  }
  reader.open_text(text + std::string(300000, 'L') + " end");
  std::string word;
  for (const std::string& expected : words) {
    reader.read_word(word);
    ASSERT_EQ(word, expected);
  }
  reader.read_word(word);
  EXPECT_EQ(word, std::string(TextReader::default_word_keep, 'L'));
  reader.read_word(word);
  EXPECT_EQ(word, "end");
  EXPECT_EQ(reader.line_number, 1 + static_cast<std::int64_t>((words.size() + 6) / 7));
}

// Texts of reals: hard cases of rounding and range, then printf's shapes of random values and
// random digit strings with exponents.
std::vector<std::string> real_texts() {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+0.0",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "18014398509481985",
                                    "1e22",
                                    "1e23",
                                    "-1e-22",
                                    "123456789012345678901234567890",
                                    "0.1e-5",
                                    "00000.000001",
                                    "4.9e-324",
                                    "1.7976931348623157e308",
                                    "3.0000000000000000000001",
                                    "9999999999999999999",
                                    "0.30000000000000004",
                                    "2.2250738585072014e-308",
                                    "123e-25",
                                    "5e-22",
                                    ".1234567890123456789"};
  std::mt19937_64 random(2026);
  char text[80];
  for (int i = 0; i < 60000; ++i) {
    const auto mantissa = static_cast<double>(random() >> 11);
    const double value = std::ldexp(mantissa, static_cast<int>(random() % 80) - 90);
    const int digits = static_cast<int>(random() % 18);
    const unsigned long long whole = random() % 100000;
    const unsigned long long fraction = random() >> (random() % 64);
    const int exponent = static_cast<int>(random() % 60) - 30;
    switch (random() % 4) {
      case 0:
        std::snprintf(text, sizeof text, "%.*g", digits + 1, value);
        break;
      case 1:
        std::snprintf(text, sizeof text, "%.*f", digits, value * 1e6);
        break;
      case 2:
        std::snprintf(text, sizeof text, "%+.*E", digits, -value);
        break;
      default:
        std::snprintf(text, sizeof text, "%llu.%llue%d", whole, fraction, exponent);
    }
    texts.emplace_back(text);
  }
  return texts;
}

// Every real read from data must be the correctly rounded value of its text, bit for bit what
// std::from_chars gives, whether the text is short enough for the quick path or not, and wherever
// it falls in the buffer.
TEST_F(TypedReads, RealsAreCorrectlyRounded) {
  const std::vector<std::string> texts = real_texts();
  std::string data;
  for (const std::string& t : texts) data += t + (data.size() % 3 == 0 ? "\n" : " ");
  reader.open_text(data);
  for (const std::string& t : texts) {
    double expected = 0;
    std::from_chars(t.data() + (t[0] == '+'), t.data() + t.size(), expected);
    const double value = reader.read_double();
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << t << " gave " << value;
  }
  EXPECT_TRUE(reader.at_file_end());
}

TEST_F(TypedReads, QuotedStrings) {
  std::string text;
  reader.open_text("\"" + std::string(300, 'q') + "\"");
  EXPECT_EQ(reader.read_string(text, 256), 1);
  EXPECT_EQ(text, std::string(255, 'q'));

  reader.open_text("  \"two words\" next");
  EXPECT_EQ(reader.read_string(text, 256), 0);
  EXPECT_EQ(text, "two words");

  reader.open_text("\"open to the end\nnext");
  EXPECT_EQ(reader.read_string(text, 256), 2);
  EXPECT_EQ(text, "open to the end");
  EXPECT_EQ(reader.line_number, 1);  // the consumed line end is not counted

  reader.open_text(R"("a\"b")");
  EXPECT_EQ(reader.read_string(text, 256), 0);
  EXPECT_EQ(text, "a\"b");

  reader.open_text(R"("a\\"b")");  // two backslashes: the quote replaces the second
  EXPECT_EQ(reader.read_string(text, 256), 0);
  EXPECT_EQ(text, "a\\\"b");

  reader.open_text("% comment\n plain.dat rest");
  EXPECT_EQ(reader.read_string(text, 256), 0);
  EXPECT_EQ(text, "plain.dat");

  // A plain word is kept to the same length as a quoted text; the rest of it is dropped.
  reader.open_text(std::string(300, 'w') + " next");
  EXPECT_EQ(reader.read_string(text, 256), 0);
  EXPECT_EQ(text, std::string(255, 'w'));
  EXPECT_EQ(reader.read_string(text, 256), 0);
  EXPECT_EQ(text, "next");
}

TEST_F(TypedReads, LineTexts) {
  reader.open_text("key:   A title\r\nsecond\n");
  std::string word;
  reader.read_word(word);
  EXPECT_EQ(reader.read_rest_of_line(127), "   A title");
  EXPECT_EQ(reader.line_number, 2);
  EXPECT_EQ(reader.read_line_start(3), "sec");
  reader.skip_line();
  EXPECT_EQ(reader.read_line_start(254), "");
  EXPECT_TRUE(reader.fail());  // nothing was there to read

  // The carriage return of a CRLF line goes even when it would be the last character kept; a
  // line cut to its limit keeps what it kept.
  reader.open_text(std::string(126, 't') + "\r\n" + std::string(127, 'u') + "v\r\n");
  EXPECT_EQ(reader.read_rest_of_line(127), std::string(126, 't'));
  EXPECT_EQ(reader.read_rest_of_line(127), std::string(127, 'u'));
}

}  // namespace
}  // namespace quorix
