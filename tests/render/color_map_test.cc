// Gray values of z and the colour settings written for them.
#include "render/color_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <ostream>
#include <string>
#include <string_view>

#include "config/config.h"
#include "formula/function_table.h"
#include "render/layout.h"
#include "render/layout_of.h"
#include "render/prolog.h"
#include "test_util.h"
#include "test_util/rendering.h"

namespace quorix {
namespace {

// NaN is fed in by several tables. Every comparison with it is false, so each such row checks a
// defined fallback value.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A colour mapping with everything it refers to.
class Colors {
 public:
  // Members are initialised in declaration order. config_ is copied first and layout_ is built
  // from that copy, and mapping_ is then given config_.map, layout_ and random_, so the mapping
  // sees only objects owned by this Colors.
  explicit Colors(const Config& config)
      : config_(config),
        layout_(test::layout_of(config_)),
        mapping_(config_.map, layout_, random_) {}
  ColorMapping& mapping() { return mapping_; }

 private:
  Config config_;
  Layout layout_;
  FormulaRandom random_;
  // Must stay declared after config_, layout_ and random_. Otherwise it would be built from
  // members not yet initialised.
  ColorMapping mapping_;
};

struct GrayText {
  double v;
  const char* text;
};

void PrintTo(const GrayText& c, std::ostream* out) { *out << c.v; }

const GrayText gray_texts[] = {
    {0.5, ".5 g "},       {0.12345, ".1235 g "}, {0.25, ".25 g "},   {0.0012, ".0012 g "},
    {0.9999, ".9999 g "}, {0.00004, "0 g "},     {0.00005, ".0001 g "}, {0.99996, "1 g "},
    {0.99994, ".9999 g "}, {0.1, ".1 g "},       {0.0105, ".0105 g "}, {0.05, ".05 g "},
    {0, "0 g "},          {1, "1 g "},           {1.7, "1 g "},      {-0.3, "0 g "},
    {nan, "0 g "},
};

class WriteGray : public testing::TestWithParam<GrayText> {};

TEST_P(WriteGray, WritesAtMostFourDecimalsWithoutLeadingZero) {
  // Each row uses a fresh mapping, so the skipping of repeated values cannot hide the row's text.
  Colors colors{Config{}};
  test::DocumentCapture document;
  colors.mapping().write_gray(document.writer(), GetParam().v);
  EXPECT_EQ(document.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, WriteGray, testing::ValuesIn(gray_texts));

// A value within half a ten-thousandth of n / 10000 is written as printf's "%.4g" of n / 10000,
// without the leading 0 of "0.".
TEST(ColorMap, GrayTextIsTheNearestFourDecimalsAsPrintfWritesThem) {
  Colors colors{Config{}};
  test::DocumentCapture document;
  std::string expected;
  // For each n from 1 to 9999, three inputs in one rounding interval (offsets −0.49, 0 and +0.3
  // ten-thousandths) must all give "%.4g" of n / 10000 without its leading 0. For n = 12 that is
  // ".0012 g " three times. The three inputs differ, so none is skipped as a repeat even though
  // their text is the same.
  for (int n = 1; n < 10000; ++n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", n / 10000.0);
    const std::string_view number(text);
    // "%.4g" keeps fixed notation for every value from 0.0001 up to 0.9999, so each text begins
    // "0.".
    ASSERT_TRUE(number.starts_with("0.")) << number;
    for (double offset : {-0.49, 0.0, 0.3}) {
      colors.mapping().write_gray(document.writer(), (n + offset) / 10000);
      expected += std::string(number.substr(1)) + " g ";
    }
  }
  EXPECT_EQ(document.text(), expected);
}

TEST(ColorMap, SkipsRepeatsButAlwaysWritesNegativeValues) {
  Colors colors{Config{}};
  test::DocumentCapture document;
  // Trace: .5 is written and the second .5 skipped; .25 likewise once. Each −1 is written as "0
  // g". The first 0.0 after them is written and the second skipped. .25 is written again because
  // it differs from the last value, NaN is written as 0, and the final 0.0 is skipped.
  for (double v : {0.5, 0.5, 0.25, 0.25, -1.0, -1.0, 0.0, 0.0, 0.25, nan, 0.0}) {
    colors.mapping().write_gray(document.writer(), v);
  }
  // A value that is not a number is written as 0, and a 0 after it repeats it.
  EXPECT_EQ(document.text(), ".5 g .25 g 0 g 0 g 0 g .25 g 0 g ");
}

// One row for gray_of_z: the z range, logarithmic z, an optional gray formula, negative image, the
// input z and the expected gray.
struct GrayCase {
  const char* what;
  Range range_z;
  bool log_z;
  const char* formula;  // prepared text, or nullptr for none
  bool negative;
  double z;  // a logarithm with logarithmic z
  double gray;
};

void PrintTo(const GrayCase& c, std::ostream* out) { *out << c.what; }

const GrayCase gray_cases[] = {
    {"below", {0, 10}, false, nullptr, false, -1, 0},
    {"above", {0, 10}, false, nullptr, false, 11, 1},
    {"inside", {0, 10}, false, nullptr, false, 2.5, 0.25},
    {"lower end", {0, 10}, false, nullptr, false, 0, 0},
    {"upper end", {0, 10}, false, nullptr, false, 10, 1},
    {"below, negative", {0, 10}, false, nullptr, true, -1, 1},
    {"above, negative", {0, 10}, false, nullptr, true, 11, 0},
    {"inside, negative", {0, 10}, false, nullptr, true, 2.5, 0.75},
    {"inside, shifted range", {-4, 4}, false, nullptr, false, 2, 0.75},
    {"inside, range away from 0", {100, 200}, false, nullptr, false, 130, 0.3},
    {"logarithmic range", {1, 1000}, true, nullptr, false, 2, 2.0 / 3},
    {"below a logarithmic range", {10, 1000}, true, nullptr, false, 0.5, 0},
    {"sqrt formula", {0, 10}, false, "sqrt(x)", false, 5, 0.70710678118654752},
    {"formula above 1", {0, 10}, false, "2*x", false, 8, 1},
    {"formula below 0", {0, 10}, false, "x-1", false, 5, 0},
    {"formula over z below", {0, 10}, false, "1-x", false, -3, 1},
    {"formula, negative", {0, 10}, false, "x*x", true, 5, 0.75},
    {"formula below 0, negative", {0, 10}, false, "x-1", true, 5, 1},
    {"bad formula's value", {0, 10}, false, "1+2*foo", false, 5, 1},
    {"formula without a number", {0, 10}, false, "sqrt(x-1)", false, 5, 0},
    {"formula without a number, negative", {0, 10}, false, "sqrt(x-1)", true, 5, 1},
    {"single value, below", {5, 5}, false, nullptr, false, 4, 0},
    {"single value, above", {5, 5}, false, nullptr, false, 6, 1},
    {"single value, equal", {5, 5}, false, nullptr, false, 5, 0.5},
    {"single value, equal, formula", {5, 5}, false, "x*x", false, 5, 0.25},
    {"z not a number", {0, 10}, false, nullptr, false, nan, 0},
    {"z not a number, negative", {0, 10}, false, nullptr, true, nan, 1},
    {"z not a number, formula", {0, 10}, false, "1-x", false, nan, 1},
};

class GrayOfZ : public testing::TestWithParam<GrayCase> {};

TEST_P(GrayOfZ, PlacesZInRangeThenFormulaThenImage) {
  const GrayCase& c = GetParam();
  Config config;
  config.scales.ranges.z = c.range_z;
  config.scales.log_z = c.log_z;
  if (c.formula != nullptr) config.map.gray_formula = c.formula;
  config.map.negative = c.negative;
  // Built anew for each row, so the range, formula and negative setting come from this row only.
  Colors colors(config);
  EXPECT_DOUBLE_EQ(colors.mapping().gray_of_z(c.z), c.gray);
}

INSTANTIATE_TEST_SUITE_P(Table, GrayOfZ, testing::ValuesIn(gray_cases));

// The gray formula draws random() from the run's generator: a formula of random() gives the
// values of that sequence, one per call.
TEST(ColorMap, GrayFormulaDrawsFromTheRunsGenerator) {
  Config config;
  config.map.gray_formula = "random(1)";
  const Layout layout = test::layout_of(config);
  FormulaRandom random;
  ColorMapping colors(config.map, layout, random);
  // Each call draws the next value from the generator, so two calls with the same z differ.
  const double first = colors.gray_of_z(5);
  const double second = colors.gray_of_z(5);
  EXPECT_NE(first, second);
  // A mapping over a fresh generator starts the same sequence again. The values therefore come
  // from the generator passed in, not from state kept in the mapping.
  FormulaRandom fresh;
  ColorMapping again(config.map, layout, fresh);
  EXPECT_EQ(again.gray_of_z(5), first);
  EXPECT_NE(random.state, 1u);
}

// The colour that the program computes for a gray value (relief shading lights it in the
// program) is the colour the document's own operator g gives it, in every colour mode: each
// configuration's prolog is run by Ghostscript over gray values from 0 to 1 (all that gray_of_z
// gives).
struct ColourMode {
  const char* name;
  ColorMode mode;
  // Copied into config.map.rgb_formulas for this row.
  std::array<int, 3> formulas;
  const char* palette;  ///< A built-in name, a CPT text (written to a file), or null.
};
// Rows cover gray mode, formula indices 0 to 33 in groups of three, negative indices, a built-in
// palette, a gray palette in gray mode, and two CPT texts: one of value ranges and one of named
// colours.
const ColourMode colour_modes[] = {
    {"gray", ColorMode::gray, {7, 5, 15}, nullptr},
    {"default rgb", ColorMode::rgb, {7, 5, 15}, nullptr},
    {"negative formulas", ColorMode::rgb, {-3, 12, -32}, nullptr},
    {"formulas 0-2", ColorMode::rgb, {0, 1, 2}, nullptr},
    {"formulas 3-5", ColorMode::rgb, {3, 4, 5}, nullptr},
    {"formulas 6-8", ColorMode::rgb, {6, 7, 8}, nullptr},
    {"formulas 9-11", ColorMode::rgb, {9, 10, 11}, nullptr},
    {"formulas 12-14", ColorMode::rgb, {12, 13, 14}, nullptr},
    {"formulas 15-17", ColorMode::rgb, {15, 16, 17}, nullptr},
    {"formulas 18-20", ColorMode::rgb, {18, 19, 20}, nullptr},
    {"formulas 21-23", ColorMode::rgb, {21, 22, 23}, nullptr},
    {"formulas 24-26", ColorMode::rgb, {24, 25, 26}, nullptr},
    {"formulas 27-29", ColorMode::rgb, {27, 28, 29}, nullptr},
    {"formulas 30-32", ColorMode::rgb, {30, 31, 32}, nullptr},
    {"formula 33", ColorMode::rgb, {33, -33, 33}, nullptr},
    {"viridis", ColorMode::rgb, {7, 5, 15}, "viridis"},
    {"gray palette with gray mode", ColorMode::gray, {7, 5, 15}, "gray"},
    {"cpt file", ColorMode::rgb, {7, 5, 15},
     "0 255 0 0 4 0 0 255\n4 0 0 255 6 0 255 0\n6 30 30 30 10 255 255 0\n"},
    {"categorical cpt", ColorMode::rgb, {7, 5, 15}, "2 red\n5 blue\n7 yellow\n"},
};

TEST(ColorMap, ColourOfGrayIsTheDocumentsOwn) {
  // Returns without failing when gs is not on hand, so on machines without Ghostscript the test
  // passes without checking anything.
  if (!test::tools_at_hand({"gs"})) return;
  test::TempFolder folder;
  constexpr int steps = 120;
  for (const ColourMode& c : colour_modes) {
    Config config;
    config.map.color_mode = c.mode;
    config.map.rgb_formulas = c.formulas;
    config.scales.ranges.z = {0, 10};
    if (c.palette != nullptr) {
      // A palette with no blank is taken as a built-in name. Text with blanks is CPT content: it
      // is written to palette.cpt in the temporary folder, and that path becomes the palette.
      if (std::string(c.palette).find(' ') == std::string::npos) {
        config.map.palette = c.palette;
      } else {
        config.map.palette = folder.path() + "/palette.cpt";
        test::write_file(*config.map.palette, c.palette);
      }
    }
    Layout layout;
    // A Failure thrown while building the layout is reported with the row's name and message
    // instead of escaping the test.
    try {
      layout = test::layout_of(config);
    } catch (const Failure& f) {
      FAIL() << c.name << ": " << f.message;
    }
    FormulaRandom random;
    const ColorMapping mapping(config.map, layout, random);
    test::DocumentCapture document;
    // Only the prolog is written, carrying the colour settings, so its g operator can be run on
    // its own.
    write_prolog(document.writer(), config.map, 1, {"quorix"}, layout);
    // The appended loop runs k from 0 to 120, calls g with k/120, and prints the current colour.
    // currentrgbcolor leaves r g b on the stack, and 3 −1 roll makes it g b r. pr prints r, exch
    // brings g to the top, and the last two pr calls print g and then b.
    const std::string program =
        document.text() + "/pr {20 string cvs print ( ) print} def\n0 1 " +
        std::to_string(steps) + " {" + std::to_string(steps) +
        " div g currentrgbcolor 3 -1 roll pr exch pr pr} for\n";
    const std::string path = folder.path() + "/colours.ps";
    test::write_file(path, program);
    // The nullpage device produces no page, so only the printed numbers come back, read in order
    // three per gray value.
    std::istringstream said(test::run_ghostscript("-sDEVICE=nullpage " + test::shell_quote(path)));
    for (int k = 0; k <= steps; ++k) {
      const double v = static_cast<double>(k) / steps;
      // The same 121 gray values go through the program's own color_of_gray, and each component
      // must match Ghostscript's within 2e-4.
      const std::array<double, 3> ours = mapping.color_of_gray(v);
      for (int i = 0; i < 3; ++i) {
        double theirs = -1;
        // Stops the row if Ghostscript printed fewer numbers than expected, so missing output
        // cannot pass as zeros.
        ASSERT_TRUE(said >> theirs) << c.name;
        EXPECT_NEAR(ours[static_cast<std::size_t>(i)], theirs, 2e-4)
            << c.name << ": component " << i << " of gray " << v;
      }
    }
  }
}

}  // namespace
}  // namespace quorix
