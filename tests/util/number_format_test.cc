// Number text must be printf's, digit for digit.
#include "util/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace quorix {
namespace {

// Signed zero, values whose rounding carries into a new digit (0.99996 at precision 4, 999999.5 at
// precision 6) and both ends of the double range are included.
constexpr double sample_values[] = {
    0.0,   -0.0,     1.0,   0.5,      -0.3,     59611.75,         2182.0,  1e6,
    1e-5,  123456.5, 1e305, -1e-300,  0.000123, 99.99999,         1.0 / 3, 6.66666666,
    1e308, -2.5e-7,  1e15,  999999.5, 0.99996,  84711.67657893113};

TEST(FormatReal, MatchesPrintfInBothNotations) {
  for (double value : sample_values) {
    for (int precision : {0, 1, 3, 4, 6, 10}) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*g", precision, value);
      // False selects the %g shape and true the %f shape, each checked at the same precision.
      EXPECT_EQ(real_text(value, false, precision), expected) << value << " %g " << precision;
      std::snprintf(expected, sizeof expected, "%.*f", precision, value);
      EXPECT_EQ(real_text(value, true, precision), expected) << value << " %f " << precision;
    }
  }
}

TEST(FormatInteger, MatchesPrintf) {
  // The magnitude of LLONG_MIN has no positive long long, so negation alone cannot format it.
  std::vector<long long> values = {LLONG_MIN, LLONG_MAX, INT_MIN, INT_MAX, 0};
  for (long long power = 1; power <= 1000000; power *= 10) {
    // Values beside each power of ten, such as 999, 1000 and 1001, cross a change in digit count.
    for (long long v : {power - 1, power, power + 1, 2 * power + 7}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (long long v = -1000; v <= 1000; ++v) values.push_back(v * 97);
  for (long long v : values) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%lld", v);
    char text[max_integer_chars];
    // The string is built from the returned bound, so no terminator is written or needed.
    EXPECT_EQ(std::string(text, format_integer(text, text + sizeof text, v)), expected) << v;
  }
}

TEST(TruncToInt, TruncatesTowardZeroAndSaturates) {
  EXPECT_EQ(trunc_to_int(2.9), 2);
  EXPECT_EQ(trunc_to_int(-2.9), -2);
  EXPECT_EQ(trunc_to_int(1e300), INT_MAX);
  EXPECT_EQ(trunc_to_int(-1e300), INT_MIN);
  EXPECT_EQ(trunc_to_int(std::numeric_limits<double>::infinity()), INT_MAX);
  EXPECT_EQ(trunc_to_int(std::nan("")), 0);
  // Unlike truncation, which gives 0 here, flooring takes -0.5 down to -1.
  EXPECT_EQ(floor_to_int(-0.5), -1);
}

}  // namespace
}  // namespace quorix
