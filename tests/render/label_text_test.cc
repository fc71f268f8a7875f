// Number labels: the shortest text of a contour level, and widths in Helvetica.
#include "render/label_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

struct LevelCase {
  double level;
  const char* label;
};

TEST(LevelLabel, FewestDigitsThatShowTheLevel) {
  const LevelCase cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},  // a multiple of a decimal step, off in its last bits
      {3 * 0.1, "0.3"},
      {-2.5, "-2.5"},
      {123.456, "123.456"},
      {1234567, "1234567"},  // every digit, not six of them
      {1.0 / 3, "0.333333333333333"},
      {100000, "100000"},  // the exponent form only where two characters shorter
      {1e6, "1e+06"},
      {-1e6, "-1e+06"},
      {1500000, "1500000"},
      {2.5e7, "25000000"},
      {2.5e8, "2.5e+08"},
      {0.0001, "0.0001"},
      {5e-5, "5e-05"},
      {1.5e-5, "0.000015"},
      {1.25e-6, "1.25e-06"},
      {2e300, "2e+300"},
  };
  for (const LevelCase& c : cases) EXPECT_EQ(level_label(c.level), c.label) << c.level;
}

TEST(HelveticaWidth, AddsTheGlyphsAdvances) {
  EXPECT_DOUBLE_EQ(helvetica_width("-1.5e+07"),
                   (584 + 556 + 278 + 556 + 556 + 584 + 556 + 556) / 1000.0);
  EXPECT_DOUBLE_EQ(helvetica_width("Ab"), 2 * 0.667);
  EXPECT_DOUBLE_EQ(helvetica_width(""), 0);
}

}  // namespace
}  // namespace quorix
