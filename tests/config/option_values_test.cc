// Tests of the option-value parsers: numbers, paper names, the colour parameter and thinning.
#include "config/option_values.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <iostream>
#include <sstream>
#include <string>

#include "fatal_report.h"
#include "test_util.h"

namespace quorix {
namespace {

using test::capture_only;
using test::exactly;
using test::Stream;

/// Collects what is written to the error stream while it lives.
class ErrorStreamCapture {
 public:
  ErrorStreamCapture() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~ErrorStreamCapture() { std::cerr.rdbuf(saved_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

class OptionValues : public testing::Test {
 protected:
  void SetUp() override { test::reset_globals(); }
};

// --- Numbers ---

struct RealCase {
  const char* text;
  double value;
};

constexpr RealCase good_reals[] = {
    {"1", 1}, {"2e1", 20}, {"-0.5", -0.5}, {" +5", 5}, {"\t.25", 0.25}, {"", 0}, {"-1E-3", -0.001},
};

TEST_F(OptionValues, RealsReadTheWholeArgument) {
  for (const RealCase& c : good_reals) EXPECT_EQ(parse_real(c.text), c.value) << c.text;
}

TEST_F(OptionValues, RealWithTextLeftIsRefused) {
  for (const char* text : {"2cm", "5 ", "1,5", " ", "-", "x", "0x10", "inf", "-nan", "1e"}) {
    EXPECT_EXIT(
        {
          capture_only(Stream::err);
          parse_real(text);
        },
        testing::ExitedWithCode(1), exactly(std::string("Wrong number ") + text + "\n"))
        << '"' << text << '"';
  }
}

struct IntegerCase {
  const char* text;
  int value;
};

constexpr IntegerCase good_integers[] = {
    {"3", 3}, {" -7", -7}, {"+12", 12}, {"", 0}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
};

TEST_F(OptionValues, IntegersReadTheWholeArgumentWithin32Bits) {
  for (const IntegerCase& c : good_integers) EXPECT_EQ(parse_integer(c.text), c.value) << c.text;
}

TEST_F(OptionValues, IntegerThatIsNotWhollyA32BitNumberIsRefused) {
  for (const char* text :
       {"2147483648", "-2147483649", "4294967296", "99999999999999999999", "1.5", "7 ", "1e3"}) {
    EXPECT_EXIT(
        {
          capture_only(Stream::err);
          parse_integer(text);
        },
        testing::ExitedWithCode(1), exactly(std::string("Wrong number ") + text + "\n"))
        << text;
  }
}

TEST_F(OptionValues, TupleStopsAtTheFirstBadArgument) {
  EXPECT_EXIT(
      {
        capture_only(Stream::err);
        parse_tick_range("0", "1x", "10q", settings.ticks_x_range);
      },
      testing::ExitedWithCode(1), exactly("Wrong number 1x\n"));
}

TEST_F(OptionValues, NotePositionTakesTwoWordsOfTheList) {
  const ArgumentList list{"quorix", "-N", "y", "0.1", "-0.2", "-l"};
  int next_index = 3;
  parse_note_position(list, next_index);
  EXPECT_EQ(settings.plot_2line_note_at.x, 0.1);
  EXPECT_EQ(settings.plot_2line_note_at.y, -0.2);
  EXPECT_EQ(next_index, 5);
  EXPECT_EXIT(
      {
        capture_only(Stream::err);
        int at_last = 5;
        parse_note_position(list, at_last);
      },
      testing::ExitedWithCode(1), exactly("Missing x or y -N Y\n"));
}

// --- Paper ---

struct PaperCase {
  const char* name;
  PaperFormat format;
};

const PaperCase papers[] = {
    {"dos", {110000, 82000, 0.0025, 0.035, 1.25, 0}},
    {"DOSL", {84000, 105000, -0.02, 0.05, 1.25, 1}},
    {"a4", {59611.75, 84711.67657893113, 0.0019, 0.00647, 2.2, 0}},
    {"A4l", {84711.67657893113, 59611.75, 0.00647, 0.0019, 2.2, 1}},
};

TEST_F(OptionValues, PaperNamesInAnyCaseSelectTheirFormat) {
  for (const PaperCase& c : papers) {
    test::reset_globals();
    std::string name = c.name;
    EXPECT_TRUE(parse_paper(name)) << c.name;
    const PaperFormat& got = settings.paper_format;
    EXPECT_EQ(got.width, c.format.width) << c.name;
    EXPECT_EQ(got.height, c.format.height) << c.name;
    EXPECT_EQ(got.offset_x, c.format.offset_x) << c.name;
    EXPECT_EQ(got.offset_y, c.format.offset_y) << c.name;
    EXPECT_EQ(got.font_divisor, c.format.font_divisor) << c.name;
    EXPECT_EQ(got.landscape, c.format.landscape) << c.name;
    EXPECT_TRUE(settings.paper_chosen);
    for (const char ch : name) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << name;
  }
}

TEST_F(OptionValues, UnknownPaperFailsButCountsAsChosen) {
  std::string a4l = "a4l";
  parse_paper(a4l);
  std::string name = "Letter";
  EXPECT_FALSE(parse_paper(name));
  EXPECT_EQ(name, "letter");
  EXPECT_TRUE(settings.paper_chosen);
  // Only the orientation is touched before the name is looked up.
  EXPECT_EQ(settings.paper_format.landscape, 0);
  EXPECT_EQ(settings.paper_format.width, 84711.67657893113);
}

// --- Colour parameter ---

struct ColorCase {
  const char* text;
  std::array<int, 3> values;
  const char* warnings;
};

const ColorCase good_colors[] = {
    {"2;-1;4", {2, -1, 4}, ""},
    {" +3; 11;-6", {3, 11, -6}, ""},
    {"33;-33;0", {33, -33, 0}, ""},
    {"2;-40;4",
     {2, 0, 4},
     "Warning: parameter for colouring out of range 2;-40;4: -40>=34; reset to 0\a\n"},
    {"34;1;-99",
     {0, 1, 0},
     "Warning: parameter for colouring out of range 34;1;-99: 34>=34; reset to 0\a\n"
     "Warning: parameter for colouring out of range 34;1;-99: -99>=34; reset to 0\a\n"},
    // Numbers beyond 32 bits, and beyond a long, are out of range like any other.
    {"99999999999;1;-99999999999999999999",
     {0, 1, 0},
     "Warning: parameter for colouring out of range 99999999999;1;-99999999999999999999: "
     "99999999999>=34; reset to 0\a\n"
     "Warning: parameter for colouring out of range 99999999999;1;-99999999999999999999: "
     "-9223372036854775808>=34; reset to 0\a\n"},
};

TEST_F(OptionValues, ColorParameterSetsThreeFormulasAndWarnsOutOfRange) {
  for (const ColorCase& c : good_colors) {
    ErrorStreamCapture errors;
    parse_color_param(c.text, std::nullopt);
    EXPECT_EQ(settings.color_rgb_param, c.values) << c.text;
    EXPECT_EQ(errors.text(), c.warnings) << c.text;
  }
}

TEST_F(OptionValues, MalformedColorParameterIsFatal) {
  for (const char* text :
       {"2;-1", "2;-1;4;", "30,31,32", "", "2 ;1;4", "2;-1;4 ", "2;;4", "2;x;4"}) {
    EXPECT_EXIT(
        {
          capture_only(Stream::err);
          parse_color_param(text, std::nullopt);
        },
        testing::ExitedWithCode(1),
        exactly(std::string("Wrong parameter for colouring: ") + text + "\n"))
        << text;
  }
  EXPECT_EXIT(
      {
        capture_only(Stream::err);
        parse_color_param("1;2", 12);
      },
      testing::ExitedWithCode(1), exactly("Wrong parameter for colouring: 1;2 on line 12\n"));
}

// --- Thinning ---

struct NthCase {
  int given;
  int average_before;
  int nth;
  int average;
};

constexpr NthCase nth_cases[] = {
    {0, 0, 1, 0},
    {-1, 0, 1, 0},
    {3, 0, 3, 0},
    {1, 0, 1, 0},
    {-2, 0, 1, 2},
    {-5, 0, 1, 5},
    {INT_MIN, 0, 1, INT_MAX},
    // A later value of -1 or more leaves an earlier averaging count in force.
    {-1, 5, 1, 5},
    {4, 5, 4, 5},
};

TEST_F(OptionValues, TakeNthIsNormalised) {
  for (const NthCase& c : nth_cases) {
    settings.take_nth_point = c.given;
    settings.average_points = c.average_before;
    normalise_take_nth();
    EXPECT_EQ(settings.take_nth_point, c.nth) << c.given;
    EXPECT_EQ(settings.average_points, c.average) << c.given;
  }
}

}  // namespace
}  // namespace quorix
