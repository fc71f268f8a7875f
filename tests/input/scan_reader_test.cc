// Reading scans into the point buffers, and finding the first scan of the map.
#include "input/scan_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "config/config.h"
#include "input/text_reader.h"
#include "test_util.h"

namespace quorix {
namespace {

class ScanReading : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    allocate_buffers();
  }
  void TearDown() override { test::reset_globals(); }

  // The x values of the current scan.
  std::vector<double> xs(std::size_t count) {
    return {scan_buffer.current_x.begin(), scan_buffer.current_x.begin() + count};
  }
};

TEST_F(ScanReading, BlankLinesSeparateScansAndTheLastScanMayEndTheFile) {
  setup_reader.open_text("\n\n1 0 0\n2 0 0\n\n\n\n3 0 0\n4 0 0\n5 0 0");
  std::size_t count = 0;
  EXPECT_TRUE(read_scan(count));
  EXPECT_EQ(xs(count), (std::vector<double>{1, 2}));
  EXPECT_FALSE(read_scan(count));  // the data end together with this scan's points
  EXPECT_EQ(xs(count), (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(scan_buffer.scans_read, 2u);
}

TEST_F(ScanReading, LongScansGrowTheBuffersInSteps) {
  std::string text;
  for (int i = 0; i < 2500; ++i) text += std::to_string(i) + " 1 2\n";
  setup_reader.open_text(text + "\n");
  std::size_t count = 0;
  EXPECT_TRUE(read_scan(count));
  EXPECT_EQ(count, 2500u);
  EXPECT_EQ(scan_buffer.capacity, 3072u);
  EXPECT_EQ(scan_buffer.current_x[2499], 2499);
}

TEST_F(ScanReading, LogarithmicZ) {
  settings.logZ = 1;
  setup_reader.open_text("0 0 0\n1 0 -5\n2 0 100\n\n");
  std::size_t count = 0;
  read_scan(count);
  EXPECT_EQ(std::vector<double>(scan_buffer.current_z.begin(), scan_buffer.current_z.begin() + 3),
            (std::vector<double>{-38, -38, 2}));
}

TEST_F(ScanReading, AveragingGroupsOfPoints) {
  settings.average_points = 3;
  setup_reader.open_text("1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n\n");
  std::size_t count = 0;
  read_scan(count);
  EXPECT_EQ(xs(count), (std::vector<double>{2, 5, 7}));
}

TEST_F(ScanReading, InRangeIncludesTheBoundsAndExcludesNotANumber) {
  settings.rangeX = {0, 10};
  settings.rangeY = {0, 10};
  const double nan = std::nan("");
  const double x[] = {0, 10, 10.5, 5, nan};
  const double y[] = {10, 0, 5, -1e-9, 5};
  for (std::size_t i = 0; i < 5; ++i) {
    scan_buffer.current_x[i] = x[i];
    scan_buffer.current_y[i] = y[i];
  }
  mark_in_range(5);
  EXPECT_EQ(std::vector<unsigned char>(scan_buffer.current_in_range.begin(),
                                       scan_buffer.current_in_range.begin() + 5),
            (std::vector<unsigned char>{1, 1, 0, 0, 0}));
}

struct FirstScanCase {
  int from_line;
  int from_scan;
  int notes_read;  // lines already consumed (as the notes do)
  bool available;
  double first_x;  // x of the first point of the map
};

// Two note lines, then three scans of two points starting at lines 3, 6 and 9.
constexpr const char* three_scans = "n1\nn2\n1 0 0\n2 0 0\n\n3 0 0\n4 0 0\n\n5 0 0\n6 0 0\n";

constexpr FirstScanCase first_scan_cases[] = {
    {3, 1, 2, true, 1},  {1, 1, 2, true, 1},  // lines taken by the notes count as passed
    {3, 3, 2, true, 5},  {7, 1, 0, true, 4},  // line 7 is the second point of the second scan
    {3, 4, 2, false, 0}, {40, 1, 0, false, 0},
};

TEST_F(ScanReading, SkipsToTheFirstScanOfTheMap) {
  for (const FirstScanCase& c : first_scan_cases) {
    SetUp();
    settings.from_line = c.from_line;
    settings.from_scan = c.from_scan;
    setup_reader.open_text(three_scans);
    for (int i = 0; i < c.notes_read; ++i) setup_reader.skip_line();
    ASSERT_EQ(skip_to_first_scan(), c.available) << c.from_line << " " << c.from_scan;
    if (!c.available) continue;
    std::size_t count = 0;
    read_scan(count);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(scan_buffer.current_x[0], c.first_x) << c.from_line << " " << c.from_scan;
  }
}

}  // namespace
}  // namespace quorix
