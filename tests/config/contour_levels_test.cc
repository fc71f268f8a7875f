// Contour level choices as the user writes them, and the levels they give over a z range.
#include "config/contour_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix {
namespace {

// Each case pairs the user's text with the choice it should parse to, or nullopt where it must be
// refused. The three lambdas build the expected choices from a default ContourLevels, so only the
// fields that differ are set.
TEST(ContourLevels, ReadsCountsStepsAndLists) {
  struct Case {
    const char* text;
    std::optional<ContourLevels> want;
  };
  // The kind is left at its default, so a plain number must parse to that default kind. The cases
  // show 1000 is accepted and 1001 is refused, as are 0, negatives and fractions.
  const auto count = [](std::size_t n) {
    ContourLevels s;
    s.count = n;
    return s;
  };
  const auto step = [](double v) {
    ContourLevels s;
    s.kind = ContourLevels::Kind::step;
    s.step = v;
    return s;
  };
  const auto list = [](std::vector<double> v) {
    ContourLevels s;
    s.kind = ContourLevels::Kind::list;
    s.levels = std::move(v);
    return s;
  };
  // Lists come back sorted and without repeats: "3,1,2" gives {1, 2, 3}, "1,1,2" gives {1, 2} and
  // "-0,0" gives one level. One trailing comma is allowed ("0,"), but an empty item anywhere else
  // is refused.
  const Case cases[] = {
      {"10", count(10)},
      {" 1 ", count(1)},
      {"1000", count(1000)},
      {"1001", std::nullopt},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"2.5", std::nullopt},
      {"", std::nullopt},
      {"step=0.5", step(0.5)},
      {"step= 2e3", step(2000)},
      {"step=0", std::nullopt},
      {"step=-1", std::nullopt},
      {"step=inf", std::nullopt},
      {"step=", std::nullopt},
      {"step=1x", std::nullopt},
      {"3,1,2", list({1, 2, 3})},
      {"-1.5, 0, +2", list({-1.5, 0, 2})},
      {"0,", list({0})},
      {"-0,0", list({0})},
      {"1,1,2", list({1, 2})},
      {",", std::nullopt},
      {"1,,2", std::nullopt},
      {",1", std::nullopt},
      {"1,nan", std::nullopt},
      {"1,2,x", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<ContourLevels> got = parse_contour_levels(c.text, why);
    EXPECT_EQ(got, c.want) << "[" << c.text << "]";
    // The reason and the result must agree: why is filled exactly when parsing fails and is left
    // empty when it succeeds.
    EXPECT_EQ(why.empty(), got.has_value()) << "[" << c.text << "]: " << why;
  }
  std::string why;
  // The refusal names the offending item in quotes; only this one message is checked word for
  // word.
  parse_contour_levels("1,2,x", why);
  EXPECT_EQ(why, "\"x\" in the list of levels is not a number");
}

// The ends may come in either order, and levels lie strictly inside the range. For example, "4"
// over 0 to 1 gives 0.2 to 0.8 without the ends, and a range of a single value gives no level.
TEST(ContourLevels, LevelsOverARange) {
  struct Case {
    const char* name;
    const char* choice;
    double low, high;
    bool log_z;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"round steps inside the range", "4", 0, 1, false, {0.2, 0.4, 0.6, 0.8}},
      {"a larger step when it gives enough", "3", 0, 10, false, {2, 4, 6, 8}},
      {"decimal values exactly", "5", 0.25, 0.75, false, {0.3, 0.4, 0.5, 0.6, 0.7}},
      {"negative and reversed", "3", 3, -3, false, {-2, 0, 2}},
      {"more levels, a smaller step", "4", 3, -3, false, {-2, -1, 0, 1, 2}},
      {"one value: no level", "5", 2, 2, false, {}},
      {"step multiples strictly inside", "step=1", 0, 3, false, {1, 2}},
      {"step from a negative end", "step=2.5", -6, 6, false, {-5, -2.5, 0, 2.5, 5}},
      {"list as given", "7,-1,2", 0, 1, false, {-1, 2, 7}},
      {"log decades", "2", 0.5, 5000, true, {1, 10, 100, 1000}},
      {"log 1-2-5 when decades are too few", "3", 1, 50, true, {2, 5, 10, 20}},
      {"log of a range through 0 is linear", "2", -1, 1, true, {-0.5, 0, 0.5}},
      {"a range too wide for a double", "3", 1.7e308, -1.7e308, false, {}},
      {"far from 0, steps do not count", "step=1", 1e17, 1e17 + 512, false, {}},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<ContourLevels> choice = parse_contour_levels(c.choice, why);
    ASSERT_TRUE(choice) << c.name;
    // The flag starts true, so the call must clear it; a flag left untouched would fail the check
    // below.
    bool too_many = true;
    EXPECT_EQ(contour_levels(*choice, c.low, c.high, c.log_z, too_many), c.want) << c.name;
    EXPECT_FALSE(too_many) << c.name;
  }
  // The flag starts false, so the call must set it. A step of 0.001 over 0 to 10 would give 9999
  // levels strictly inside, so the result is empty and the flag is raised.
  bool too_many = false;
  std::string why;
  EXPECT_TRUE(contour_levels(*parse_contour_levels("step=0.001", why), 0, 10, false, too_many).empty());
  EXPECT_TRUE(too_many);
  // Where the step that gives enough levels would give more than can be drawn, the coarser one
  // that gave fewer is taken: 1000 asked over 0 to 1999 gives the 999 even numbers, not the 1998
  // whole ones; over 330 decades the 1-2-5 levels, not the 1-to-9 ones.
  const std::vector<double> even = contour_levels(*parse_contour_levels("1000", why), 0, 1999, false, too_many);
  // The front is 2, not 0, because the range's own end is never a level.
  EXPECT_EQ(even.size(), 999u);
  EXPECT_EQ(even.front(), 2);
  // 1, 2 and 5 times each decade from 1e-31 to 1e298, less the range's own end 1e-31.
  EXPECT_EQ(contour_levels(*parse_contour_levels("999", why), 1e-31, 1e299, true, too_many).size(),
            3u * 330 - 1);
}

}  // namespace
}  // namespace quorix
