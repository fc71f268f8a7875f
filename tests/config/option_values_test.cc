// Tests of the option-value parsers: numbers, paper names, the colour parameter and thinning.
#include "config/option_values.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "test_reporter.h"
#include "test_util.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::failure_of;
using test::is_report;

// --- Numbers ---

struct RealCase {
  const char* text;
  double value;
};

// Leading blanks and a sign are accepted, and an empty argument reads as 0. Any text left after
// the number is refused, as the next test shows.
constexpr RealCase good_reals[] = {
    {"1", 1}, {"2e1", 20}, {"-0.5", -0.5}, {" +5", 5}, {"\t.25", 0.25}, {"", 0}, {"-1E-3", -0.001},
};

TEST(OptionValues, RealsReadTheWholeArgument) {
  for (const RealCase& c : good_reals) EXPECT_EQ(parse_real(c.text), c.value) << c.text;
}

TEST(OptionValues, RealWithTextLeftIsRefused) {
  // A trailing blank, a decimal comma, hex, inf, nan and an incomplete exponent are each refused,
  // with the text quoted as given. A lone blank is refused even though an empty argument gives 0.
  for (const char* text : {"2cm", "5 ", "1,5", " ", "-", "x", "0x10", "inf", "-nan", "1e"}) {
    EXPECT_TRUE(is_report(failure_of([&] { parse_real(text); }),
                          std::string("Wrong number ") + text + "\n"))
        << '"' << text << '"';
  }
}

struct IntegerCase {
  const char* text;
  int value;
};

// Both ends of the 32-bit int range are accepted.
constexpr IntegerCase good_integers[] = {
    {"3", 3}, {" -7", -7}, {"+12", 12}, {"", 0}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
};

TEST(OptionValues, IntegersReadTheWholeArgumentWithin32Bits) {
  for (const IntegerCase& c : good_integers) EXPECT_EQ(parse_integer(c.text), c.value) << c.text;
}

TEST(OptionValues, IntegerThatIsNotWhollyA32BitNumberIsRefused) {
  // Values one past either end, values beyond 64 bits, fractions and exponents all get the same
  // message.
  for (const char* text :
       {"2147483648", "-2147483649", "4294967296", "99999999999999999999", "1.5", "7 ", "1e3"}) {
    EXPECT_TRUE(is_report(failure_of([&] { parse_integer(text); }),
                          std::string("Wrong number ") + text + "\n"))
        << text;
  }
}

TEST(OptionValues, TupleStopsAtTheFirstBadArgument) {
  TickRange range{};
  // Arguments are read in order and the first bad one is reported, so "10q" after "1x" is never
  // reached.
  EXPECT_TRUE(is_report(failure_of([&] { parse_tick_range("0", "1x", "10q", range); }),
                        "Wrong number 1x\n"));
}

TEST(OptionValues, NotePositionTakesTwoWordsOfTheList) {
  // Index 3 points at "0.1", the first of the two numbers after "-N y".
  const ArgumentList list{"quorix", "-N", "y", "0.1", "-0.2", "-l"};
  int next_index = 3;
  const RealPair at = parse_note_position(list, next_index);
  EXPECT_EQ(at.x, 0.1);
  EXPECT_EQ(at.y, -0.2);
  // next_index moves past both numbers, from 3 to 5, so scanning resumes at "-l".
  EXPECT_EQ(next_index, 5);
  int at_last = 5;
  // From index 5 only one word is left, so the pair cannot be read and the report names -N Y.
  EXPECT_TRUE(is_report(failure_of([&] { parse_note_position(list, at_last); }),
                        "Missing x or y -N Y\n"));
}

// --- Paper ---

TEST(OptionValues, PaperNamesInAnyCaseFindTheirPaper) {
  for (const char* name : {"DOS", "Dosl", "A4", "a4L", "LETTER", "letterL"}) {
    std::string lower = name;
    // The cast to unsigned char keeps the argument to std::tolower within its defined range.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto paper = find_paper(name);
    const auto same = find_paper(lower);
    ASSERT_TRUE(paper.has_value()) << name;
    ASSERT_TRUE(same.has_value()) << name;
    EXPECT_EQ(paper->width, same->width) << name;
    EXPECT_EQ(paper->landscape, same->landscape) << name;
  }
  // Names must match exactly apart from case, so a trailing blank, a doubled "l", a dash or an
  // empty name finds no paper.
  for (const char* name : {"legal", "a5", "", "a4 ", "a4ll", "dos-l"})
    EXPECT_FALSE(find_paper(name).has_value()) << '"' << name << '"';
}

TEST(OptionValues, LandscapePapersAreTheirPortraitOnesTurned) {
  for (const char* name : {"a4", "letter"}) {
    const PaperFormat portrait = *find_paper(name);
    const PaperFormat turned = *find_paper(std::string(name) + "l");
    EXPECT_FALSE(portrait.landscape) << name;
    EXPECT_TRUE(turned.landscape) << name;
    // Turning a paper swaps its width with its height and offset_x with offset_y, while
    // font_divisor stays the same.
    EXPECT_EQ(turned.width, portrait.height) << name;
    EXPECT_EQ(turned.height, portrait.width) << name;
    EXPECT_EQ(turned.offset_x, portrait.offset_y) << name;
    EXPECT_EQ(turned.offset_y, portrait.offset_x) << name;
    EXPECT_EQ(turned.font_divisor, portrait.font_divisor) << name;
  }
}

TEST(OptionValues, LetterIsEightAndAHalfByElevenInches) {
  // Page units are hundredths of a point, 7200 to the inch.
  const PaperFormat letter = *find_paper("letter");
  // This gives 8.5 × 7200 = 61200 for the width and 11 × 7200 = 79200 for the height.
  EXPECT_EQ(letter.width, 8.5 * 7200);
  EXPECT_EQ(letter.height, 11 * 7200);
}

// The sheet a converted page gets: ISO 216's A4 is 210 by 297 mm (595.28 by 841.89 bp), and a
// turned sheet is the upright one turned; a paper without a sheet of its own is its lengths.
TEST(OptionValues, SheetsAreTheirStandardsSizes) {
  struct Case {
    const char* name;
    double width_mm;
    double height_mm;
  };
  constexpr Case cases[] = {{"a4", 210, 297}, {"a4l", 297, 210}};
  for (const Case& c : cases) {
    const PaperFormat paper = *find_paper(c.name);
    // For example, 210 mm / 25.4 × 7200 ≈ 59527.6 hundredths of a point, matched within 1e-6.
    EXPECT_NEAR(paper.sheet_width, c.width_mm / 25.4 * 7200, 1e-6) << c.name;
    EXPECT_NEAR(paper.sheet_height, c.height_mm / 25.4 * 7200, 1e-6) << c.name;
  }
  for (const char* name : {"letter", "letterl", "dos", "dosl"}) {
    // A sheet size of zero marks the papers that have no sheet of their own.
    EXPECT_EQ(find_paper(name)->sheet_width, 0) << name;
    EXPECT_EQ(find_paper(name)->sheet_height, 0) << name;
  }
}

TEST(OptionValues, FigureLengthsTakeTheirUnit) {
  struct Case {
    const char* text;
    std::optional<double> bp;
  };
  // Lengths come back in big points, 72 to the inch, so 8.5cm is 8.5 / 2.54 × 72 ≈ 240.9. Only
  // unsigned numbers from 10pt to 200in (14400) are accepted, with the unit in lower case and
  // glued to the number.
  const Case cases[] = {
      {"8.5cm", 8.5 / 2.54 * 72},
      {"85mm", 85 / 25.4 * 72},
      {"3.5in", 252},
      {"240pt", 240},
      {"1e2pt", 100},
      {".5in", 36},
      {"10pt", 10},       // the smallest
      {"200in", 14400},   // the largest
      {"9.99pt", std::nullopt},
      {"200.01in", std::nullopt},
      {"240", std::nullopt},  // a unit is required
      {"8.5 cm", std::nullopt},
      {"8.5CM", std::nullopt},
      {"8,5cm", std::nullopt},
      {"-8.5cm", std::nullopt},
      {"+8.5cm", std::nullopt},
      {"cm", std::nullopt},
      {"infpt", std::nullopt},
      {"nanpt", std::nullopt},
      {"0x10pt", std::nullopt},
      {"8.5bp", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> length = parse_figure_length(c.text);
    ASSERT_EQ(length.has_value(), c.bp.has_value()) << '"' << c.text << '"';
    if (length) {
      EXPECT_NEAR(*length, *c.bp, 1e-9) << c.text;
    }
  }
}

TEST(OptionValues, AspectIsEqualOrARatio) {
  struct Case {
    const char* text;
    bool valid;
    bool equal_units;
    std::optional<double> ratio;
  };
  // "equal" in any case chooses equal units with no ratio. Otherwise a plain number from 0.001 to
  // 1000 inclusive becomes the ratio.
  const Case cases[] = {
      {"equal", true, true, std::nullopt},
      {"EQUAL", true, true, std::nullopt},
      {"1", true, false, 1},
      {"0.618", true, false, 0.618},
      {"0.001", true, false, 0.001},
      {"1000", true, false, 1000},
      {"0.0009", false, false, std::nullopt},
      {"1001", false, false, std::nullopt},
      {"0", false, false, std::nullopt},
      {"-1", false, false, std::nullopt},
      {"1:2", false, false, std::nullopt},
      {"equals", false, false, std::nullopt},
      {"inf", false, false, std::nullopt},
      {"", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<GraphAspect> aspect = parse_aspect(c.text);
    ASSERT_EQ(aspect.has_value(), c.valid) << '"' << c.text << '"';
    if (!aspect) continue;
    EXPECT_EQ(aspect->equal_units, c.equal_units) << c.text;
    EXPECT_EQ(aspect->ratio, c.ratio) << c.text;
  }
}

TEST(OptionValues, PageWithoutAChosenPaperIsA4Landscape) {
  Config config;
  const PaperFormat a4l = *find_paper("a4l");
  // With no paper chosen, paper_in_force gives a4l; once a paper is set, that paper is used.
  EXPECT_EQ(config.page.paper_in_force().width, a4l.width);
  EXPECT_EQ(config.page.paper_in_force().height, a4l.height);
  EXPECT_TRUE(config.page.paper_in_force().landscape);
  config.page.paper = find_paper("dos");
  EXPECT_EQ(config.page.paper_in_force().width, find_paper("dos")->width);
}

// --- Colour parameter ---

struct ColorCase {
  const char* text;
  std::array<int, 3> values;
  const char* warnings;
};

void PrintTo(const ColorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ColorParameter : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorParameter, GivesThreeFormulasAndWarnsOutOfRange) {
  const ColorCase& c = GetParam();
  test::RecordingReporter reporter;
  // No line number is given, so messages carry none, and the warnings are compared as recorded
  // under their kind.
  EXPECT_EQ(parse_color_param(c.text, std::nullopt, reporter), c.values);
  EXPECT_EQ(reporter.of(ReportKind::warning), c.warnings);
}

// Each value must lie from -33 to 33. Any value outside is reset to 0 with one warning, naming the
// whole text and the value. A value below a long's range is named as -9223372036854775808.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorParameter,
    testing::Values(
        ColorCase{"2;-1;4", {2, -1, 4}, ""}, ColorCase{" +3; 11;-6", {3, 11, -6}, ""},
        ColorCase{"33;-33;0", {33, -33, 0}, ""},
        ColorCase{"2;-40;4",
                  {2, 0, 4},
                  "Warning: parameter for colouring out of range 2;-40;4: -40>=34; reset to 0\a\n"},
        ColorCase{"34;1;-34",
                  {0, 1, 0},
                  "Warning: parameter for colouring out of range 34;1;-34: 34>=34; reset to 0\a\n"
                  "Warning: parameter for colouring out of range 34;1;-34: -34>=34; reset to "
                  "0\a\n"},
        // Numbers beyond 32 bits, and beyond a long, are out of range like any other.
        ColorCase{"99999999999;1;-99999999999999999999",
                  {0, 1, 0},
                  "Warning: parameter for colouring out of range "
                  "99999999999;1;-99999999999999999999: 99999999999>=34; reset to 0\a\n"
                  "Warning: parameter for colouring out of range "
                  "99999999999;1;-99999999999999999999: -9223372036854775808>=34; reset to "
                  "0\a\n"}));

TEST(OptionValues, MalformedColorParameterIsRefused) {
  // The parameter must be exactly three integers joined by single semicolons, with nothing after
  // the last. A blank before a semicolon is refused, though one after it is allowed, as in " 11"
  // above.
  for (const char* text :
       {"2;-1", "2;-1;4;", "30,31,32", "", "2 ;1;4", "2;-1;4 ", "2;;4", "2;x;4", ";2;3"}) {
    EXPECT_TRUE(
        is_report(failure_of([&] { parse_color_param(text, std::nullopt, test::no_reporter()); }),
                  std::string("Wrong parameter for colouring: ") + text + "\n"))
        << text;
  }
  // When a line number is given, the report ends with " on line" and that number.
  EXPECT_TRUE(is_report(failure_of([] { parse_color_param("1;2", 12, test::no_reporter()); }),
                        "Wrong parameter for colouring: 1;2 on line 12\n"));
}

// --- Thinning ---

struct NthCase {
  int given;
  int average_before;
  int nth;
  int average;
};

void PrintTo(const NthCase& c, std::ostream* out) {
  *out << c.given << " after averaging " << c.average_before;
}

class TakeNth : public testing::TestWithParam<NthCase> {};

TEST_P(TakeNth, IsNormalised) {
  const NthCase& c = GetParam();
  DataSelection data;
  data.take_nth_point = c.given;
  data.average_points = c.average_before;
  normalise_take_nth(data);
  EXPECT_EQ(data.take_nth_point, c.nth);
  EXPECT_EQ(data.average_points, c.average);
}

// A given value of 0 or -1 becomes 1, and a positive value is kept. A value below -1 means
// averaging that many points, so -5 gives 1 and 5, and INT_MIN gives an average of INT_MAX.
INSTANTIATE_TEST_SUITE_P(Table, TakeNth,
                         testing::Values(NthCase{0, 0, 1, 0}, NthCase{-1, 0, 1, 0},
                                         NthCase{3, 0, 3, 0}, NthCase{1, 0, 1, 0},
                                         NthCase{-2, 0, 1, 2}, NthCase{-5, 0, 1, 5},
                                         NthCase{INT_MIN, 0, 1, INT_MAX},
                                         // A later value of -1 or more leaves an earlier
                                         // averaging count in force.
                                         NthCase{-1, 5, 1, 5}, NthCase{4, 5, 4, 5}));

// --- Gray formula and autoscale words ---

TEST(OptionValues, GrayFormulaIsPreparedAndXMeansNone) {
  // Blanks are removed and letters lowered. A formula that is x alone, even with a blank or tab
  // around it, means no formula.
  EXPECT_EQ(gray_formula_of(" 1 - SQRT(X) "), "1-sqrt(x)");
  EXPECT_FALSE(gray_formula_of(" X\t").has_value());
}

struct AutoscaleCase {
  const char* word;
  bool x, y, z;
};

void PrintTo(const AutoscaleCase& c, std::ostream* out) { *out << '"' << c.word << '"'; }

class Autoscale : public testing::TestWithParam<AutoscaleCase> {};

TEST_P(Autoscale, WordNamesTheAxes) {
  const AutoscaleCase& c = GetParam();
  const AutoscaleFlags flags = parse_autoscale(c.word);
  EXPECT_EQ(flags.x, c.x);
  EXPECT_EQ(flags.y, c.y);
  EXPECT_EQ(flags.z, c.z);
}

// Each letter present sets its axis and repeats count once, so "zzz" sets only z and the empty
// word sets none.
INSTANTIATE_TEST_SUITE_P(Table, Autoscale,
                         testing::Values(AutoscaleCase{"", false, false, false},
                                         AutoscaleCase{"x", true, false, false},
                                         AutoscaleCase{"zy", false, true, true},
                                         AutoscaleCase{"xyz", true, true, true},
                                         AutoscaleCase{"zzz", false, false, true}));

TEST(OptionValues, AutoscaleWordOfOtherLettersOrLongerIsRefused) {
  // Only lower-case x, y and z are accepted, at most three of them, with no blank.
  for (const char* word : {"X", "xw", "xyzx", "x y"}) {
    EXPECT_TRUE(is_report(failure_of([&] { parse_autoscale(word); }),
                          "Autoscale option requires  xyz  combination\n"))
        << word;
  }
}

}  // namespace
}  // namespace quorix
