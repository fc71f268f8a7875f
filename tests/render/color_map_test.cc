// Gray values of z and the colour settings written for them.
#include "render/color_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "test_util.h"
#include "util/number_format.h"

namespace quorix {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class ColorMap : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    test::derive_default_layout();
  }
};

struct GrayText {
  double v;
  const char* text;
};

const GrayText gray_texts[] = {
    {0.5, ".5 g "},       {0.12345, ".1235 g "}, {0.25, ".25 g "},  {0.0012, ".0012 g "},
    {0.9999, ".9999 g "}, {0.00004, "0 g "},     {0.99996, "1 g "}, {0, "0 g "},
    {1, "1 g "},          {1.7, "1 g "},         {-0.3, "0 g "},    {nan, "0 g "},
};

class WriteGray : public testing::TestWithParam<GrayText> {
 protected:
  void SetUp() override { test::reset_globals(); }
};

TEST_P(WriteGray, WritesAtMostFourDecimalsWithoutLeadingZero) {
  test::DocumentCapture document;
  write_gray(GetParam().v);
  EXPECT_EQ(document.text(), GetParam().text) << GetParam().v;
}

INSTANTIATE_TEST_SUITE_P(Table, WriteGray, testing::ValuesIn(gray_texts));

// The gray text is printf's "%.4g" of the value rounded to four decimals, without the leading 0
// of "0.": checked against libc for every four-decimal value and for values between them.
TEST_F(ColorMap, GrayTextIsPrintfsFourDigits) {
  test::DocumentCapture document;
  std::string expected;
  for (int n = 0; n <= 10000; ++n) {
    for (double offset : {-0.49, 0.0, 0.3}) {
      const double v = (n + offset) / 10000;
      if (v == color_mapping.last_gray) continue;
      write_gray(v);
      char text[32];
      if (v <= 0) {
        std::snprintf(text, sizeof text, "0");
      } else if (v >= 1) {
        std::snprintf(text, sizeof text, "1");
      } else {
        std::snprintf(text, sizeof text, "%.4g", trunc_to_int(v * 10000 + 0.5) * 0.0001);
      }
      const std::string_view number(text);
      expected += std::string(number.starts_with("0.") ? number.substr(1) : number) + " g ";
    }
  }
  EXPECT_EQ(document.text(), expected);
}

TEST_F(ColorMap, SkipsRepeatsButAlwaysWritesNegativeValues) {
  test::DocumentCapture document;
  for (double v : {0.5, 0.5, 0.25, 0.25, -1.0, -1.0, 0.0, 0.0}) write_gray(v);
  EXPECT_EQ(document.text(), ".5 g .25 g 0 g 0 g 0 g ");
}

struct GrayCase {
  const char* what;
  Range rangeZ;
  const char* formula;  // prepared text, or nullptr for none
  bool negative;
  double z;
  double gray;
};

const GrayCase gray_cases[] = {
    {"below", {0, 10}, nullptr, false, -1, 0},
    {"above", {0, 10}, nullptr, false, 11, 1},
    {"inside", {0, 10}, nullptr, false, 2.5, 0.25},
    {"upper end", {0, 10}, nullptr, false, 10, 1},
    {"below, negative", {0, 10}, nullptr, true, -1, 1},
    {"above, negative", {0, 10}, nullptr, true, 11, 0},
    {"inside, negative", {0, 10}, nullptr, true, 2.5, 0.75},
    {"inside, shifted range", {-4, 4}, nullptr, false, 2, 0.75},
    {"sqrt formula", {0, 10}, "sqrt(x)", false, 5, 0.70710678118654752},
    {"formula above 1", {0, 10}, "2*x", false, 8, 1},
    {"formula below 0", {0, 10}, "x-1", false, 5, 0},
    {"formula over z below", {0, 10}, "1-x", false, -3, 1},
    {"formula, negative", {0, 10}, "x*x", true, 5, 0.75},
    {"bad formula's value", {0, 10}, "1+2*foo", false, 5, 1},
    {"formula without a number", {0, 10}, "sqrt(x-1)", false, 5, 0},
    {"single value, below", {5, 5}, nullptr, false, 4, 0},
    {"single value, above", {5, 5}, nullptr, false, 6, 1},
    {"single value, equal", {5, 5}, nullptr, false, 5, 0.5},
    {"z not a number", {0, 10}, nullptr, false, nan, 0},
    {"z not a number, negative", {0, 10}, nullptr, true, nan, 1},
    {"z not a number, formula", {0, 10}, "1-x", false, nan, 1},
};

class GrayOfZ : public testing::TestWithParam<GrayCase> {};

TEST_P(GrayOfZ, PlacesZInRangeThenFormulaThenImage) {
  const GrayCase& c = GetParam();
  test::reset_globals();
  settings.rangeZ = c.rangeZ;
  if (c.formula != nullptr) settings.gray_formula = c.formula;
  settings.picture_photo = c.negative;
  test::derive_default_layout();
  EXPECT_DOUBLE_EQ(gray_of_z(c.z), c.gray) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, GrayOfZ, testing::ValuesIn(gray_cases));

TEST_F(ColorMap, FollowsAChangedGrayFormula) {
  settings.gray_formula = "sqrt(x)";
  test::DocumentCapture document;
  write_gray(gray_of_z(5));
  EXPECT_EQ(document.text(), ".7071 g ");
  EXPECT_DOUBLE_EQ(gray_of_z(2.5), 0.5);
  settings.gray_formula = "x*x";
  EXPECT_DOUBLE_EQ(gray_of_z(2.5), 0.0625);
  settings.gray_formula.reset();
  EXPECT_DOUBLE_EQ(gray_of_z(2.5), 0.25);
}

}  // namespace
}  // namespace quorix
