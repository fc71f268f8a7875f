// The elapsed-time report of a run.
#include "app/run.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

struct ElapsedCase {
  long long ticks;
  const char* text;
};

constexpr ElapsedCase elapsed_cases[] = {
    {5, "Elapsed time: 0.05 s = 0.000833 min\n"}, {35, "Elapsed time: 0.35 s = 0.00583 min\n"},
    {1234, "Elapsed time: 12.3 s = 0.206 min\n"}, {200050, "Elapsed time: 2e+03 s = 33.3 min\n"},
    {0, "Elapsed time: 0 s = 0 min\n"},
};

TEST(ElapsedTimeText, ThreeSignificantDigitsWithoutTrailingZeros) {
  for (const ElapsedCase& c : elapsed_cases) EXPECT_EQ(elapsed_time_text(c.ticks), c.text);
}

}  // namespace
}  // namespace quorix
