// The progress line's text.
#include "app/progress.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

// total is empty when the size of the data is unknown. seconds is the time spent so far.
struct ProgressCase {
  std::optional<std::uint64_t> total;
  std::uint64_t read;
  std::uint64_t scans;
  double seconds;
  const char* text;
};

// A megabyte is 10^6 bytes. 2 of 3 bytes rounds to 67%. Reading past the total caps the share at
// 100%. With no total, 52,345,678 bytes over 4 s show as 52.3 MB at 13.1 MB/s. Zero seconds drops
// the speed.
const ProgressCase progress_cases[] = {
    {1'000'000, 250'000, 12, 2, "quorix: 25% of the data read, 12 scans drawn, 0.1 MB/s"},
    {3, 2, 1, 1, "quorix: 67% of the data read, 1 scans drawn, 0.0 MB/s"},
    {100, 120, 5, 1, "quorix: 100% of the data read, 5 scans drawn, 0.0 MB/s"},  // file grew
    {std::nullopt, 52'345'678, 3000, 4, "quorix: 52.3 MB read, 3000 scans drawn, 13.1 MB/s"},
    {0, 1'000'000, 1, 0, "quorix: 1.0 MB read, 1 scans drawn"},  // an empty file has no share
};

TEST(ProgressText, ShareOrBytesThenScansAndSpeed) {
  for (const ProgressCase& c : progress_cases)
    EXPECT_EQ(progress_text(c.total, c.read, c.scans, c.seconds), c.text);
}

}  // namespace
}  // namespace quorix
