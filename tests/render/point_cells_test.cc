// Cells centred on the points: their corners from a scan and its neighbours, and the cells a run
// draws of every scan.
#include "render/point_cells.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "config/config.h"
#include "test_util.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A scan at height y of `n` points x = x0, x0 + 100, ..., all in range, z 5.
struct Row {
  std::vector<double> x, y, z;
  std::vector<unsigned char> in_range;
  ScanView view() const { return {x.data(), y.data(), z.data(), in_range.data(), x.size()}; }
};

Row row(std::size_t n, double y, double x0 = 0) {
  Row r;
  for (std::size_t i = 0; i < n; ++i) {
    r.x.push_back(x0 + 100.0 * static_cast<double>(i));
    r.y.push_back(y);
  }
  r.z.assign(n, 5);
  r.in_range.assign(n, 1);
  return r;
}

// One cell of a scan between optional neighbours, with its corners as the cell lists them.
struct CornerCase {
  const char* what;
  int before_points;  // 0: no scan before
  int points;
  int after_points;  // 0: no scan after
  ScanAlignment alignment;
  double before_x0, after_x0;  // where the neighbours begin: beside the points paired with them
  std::size_t cell;
  CellCorners corners;
};

void PrintTo(const CornerCase& c, std::ostream* out) { *out << c.what; }

// The scans lie at y = 0 (before), 10 (the scan) and 30 (after); the points 100 apart, the scan's
// first at x = 0.
const CornerCase corner_cases[] = {
    {"inner cell: halfway to every neighbour", 3, 3, 3, ScanAlignment::left, 0, 0, 1,
     {{50, 50, 150, 150}, {5, 20, 20, 5}}},
    {"first point: as far outward as inward along", 3, 3, 3, ScanAlignment::left, 0, 0, 0,
     {{-50, -50, 50, 50}, {5, 20, 20, 5}}},
    {"last point", 3, 3, 3, ScanAlignment::left, 0, 0, 2, {{150, 150, 250, 250}, {5, 20, 20, 5}}},
    {"first scan: as far outward as toward the scan after", 0, 3, 3, ScanAlignment::left, 0, 0, 1,
     {{50, 50, 150, 150}, {0, 20, 20, 0}}},
    {"last scan: as far outward as toward the scan before", 3, 3, 0, ScanAlignment::left, 0, 0, 1,
     {{50, 50, 150, 150}, {5, 15, 15, 5}}},
    {"left: a point past the shorter scan after reaches across as its last paired one", 0, 4, 2,
     ScanAlignment::left, 0, 0, 3, {{250, 250, 350, 350}, {0, 20, 20, 0}}},
    {"right: paired at the ends", 0, 4, 2, ScanAlignment::right, 0, 200, 0,
     {{-50, -50, 50, 50}, {0, 20, 20, 0}}},
    {"right: a paired point", 4, 4, 2, ScanAlignment::right, 0, 200, 3,
     {{250, 250, 350, 350}, {5, 20, 20, 5}}},
    {"right: a point paired only before reaches as far after; its corner beside a paired point "
     "is shared",
     4, 4, 2, ScanAlignment::right, 0, 200, 1, {{50, 50, 150, 150}, {5, 15, 17.5, 5}}},
    {"centre: the outer points of a longer scan borrow from their nearest paired one", 3, 5, 0,
     ScanAlignment::centre, 100, 0, 0, {{-50, -50, 50, 50}, {5, 15, 15, 5}}},
    {"centre: a paired point", 3, 5, 3, ScanAlignment::centre, 100, 100, 2,
     {{150, 150, 250, 250}, {5, 20, 20, 5}}},
};

class CellCornersOf : public testing::TestWithParam<CornerCase> {};

TEST_P(CellCornersOf, ReachHalfwayToTheNeighbours) {
  const CornerCase& c = GetParam();
  const Row before = row(static_cast<std::size_t>(c.before_points), 0, c.before_x0);
  const Row scan = row(static_cast<std::size_t>(c.points), 10);
  const Row after = row(static_cast<std::size_t>(c.after_points), 30, c.after_x0);
  const ScanView b = before.view(), s = scan.view(), a = after.view();
  CellGeometry geometry;
  ASSERT_TRUE(geometry.place(c.before_points ? &b : nullptr, s, c.after_points ? &a : nullptr,
                             c.alignment));
  const CellCorners got = geometry.corners(c.cell);
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(got.x[k], c.corners.x[k]) << "corner " << k;
    EXPECT_DOUBLE_EQ(got.y[k], c.corners.y[k]) << "corner " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CellCornersOf, testing::ValuesIn(corner_cases));

TEST(CellGeometry, NeighbouringCellsShareTheirCorners) {
  // An uneven grid: the cells of two neighbouring scans meet along the same edge, and the cells
  // of one scan along the same sides.
  std::vector<Row> scans;
  for (int j = 0; j < 4; ++j) {
    Row r = row(5, 10.0 * j + 0.3 * j * j);
    for (std::size_t i = 0; i < r.x.size(); ++i) r.x[i] += 7.1 * j * static_cast<double>(i * i);
    scans.push_back(r);
  }
  const ScanView s0 = scans[0].view(), s1 = scans[1].view(), s2 = scans[2].view(),
                 s3 = scans[3].view();
  CellGeometry lower, upper;
  ASSERT_TRUE(lower.place(&s0, s1, &s2, ScanAlignment::left));
  ASSERT_TRUE(upper.place(&s1, s2, &s3, ScanAlignment::left));
  for (std::size_t i = 0; i < 5; ++i) {
    const CellCorners l = lower.corners(i), u = upper.corners(i);
    // The upper side of the lower cell (B, D) is the lower side of the upper one (A, E).
    EXPECT_EQ(l.x[1], u.x[0]);
    EXPECT_EQ(l.y[1], u.y[0]);
    EXPECT_EQ(l.x[2], u.x[3]);
    EXPECT_EQ(l.y[2], u.y[3]);
    if (i + 1 < 5) {
      const CellCorners next = lower.corners(i + 1);
      EXPECT_EQ(l.x[3], next.x[0]);
      EXPECT_EQ(l.x[2], next.x[1]);
    }
  }
}

TEST(CellGeometry, AScanOfOnePointOrWithoutNeighboursHasNoCells) {
  const Row one = row(1, 10), other = row(3, 0), three = row(3, 10);
  const ScanView o = one.view(), n = other.view(), t = three.view();
  CellGeometry geometry;
  EXPECT_FALSE(geometry.place(&n, o, nullptr, ScanAlignment::left));
  EXPECT_FALSE(geometry.place(nullptr, t, nullptr, ScanAlignment::left));
}

// ---------------------------------------------------------------------------------------------
// The cells a run draws, on the default page, with every form.

// Scans of points (x, y, z) as data text, a blank line after each.
std::string scan(std::initializer_list<double> xs, double y,
                 std::initializer_list<double> zs = {}) {
  std::vector<test::DataPoint> points;
  auto z = zs.begin();
  for (double x : xs) points.push_back({x, y, z != zs.end() ? *z++ : 5});
  return test::point_lines(points) + "\n";
}

// The map of a run with cells centred on the points.
std::string map_of(Config config, const std::string& data) {
  config.map.cells = CellPlacement::points;
  config.texts.notes = NotesChoice::hidden;
  config.data.first_line = 1;
  testing::internal::CaptureStderr();
  const test::InProcessRun run = test::run_in_process(config, data);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(run.failed) << run.failure.message;
  const std::string& text = run.document;
  const std::size_t start = text.find("%quorix_map_begin\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find("%quorix_map_end") - start);
}

// The cells a map draws: the lines of the plain grid end in "h", those of the compact one in "f"
// or in a call of the shared ending "x".
int cells_in(const std::string& map) {
  return test::count_of(map, " h\n") + test::count_of(map, " f\n") + test::count_of(map, "x\n");
}

struct RunCase {
  const char* what;
  std::string data;
  int cells;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.what; }

const std::string three_by_three = scan({0, 1, 2}, 0) + scan({0, 1, 2}, 1) + scan({0, 1, 2}, 2);

const RunCase run_cases[] = {
    {"n x m points give n x m cells", three_by_three, 9},
    {"two scans: each its own row", scan({0, 1, 2}, 0) + scan({0, 1, 2}, 1), 6},
    {"a missing value is one missing cell",
     scan({0, 1, 2}, 0) + scan({0, 1, 2}, 1, {5, nan, 5}) + scan({0, 1, 2}, 2), 8},
    {"a missing value at a corner of the grid", scan({0, 1, 2}, 0, {nan, 5, 5}) + scan({0, 1, 2}, 1),
     5},
    {"a single scan has no height: no cells", scan({0, 1, 2}, 0), 0},
    {"a short scan ends a run; the single scan before it has no cells",
     scan({0, 1, 2}, 0) + scan({0}, 1) + scan({0, 1, 2}, 2) + scan({0, 1, 2}, 3), 6},
    {"the last scan of a run before a short scan is drawn",
     scan({0, 1, 2}, 0) + scan({0, 1, 2}, 1) + scan({0}, 2) + scan({0, 1}, 3) + scan({0, 1}, 4),
     10},
    {"a run ended by a short scan at the data's end",
     scan({0, 1, 2}, 0) + scan({0, 1, 2}, 1) + scan({0}, 2), 6},
    {"ragged scans: every point a cell", scan({0, 1, 2, 3}, 0) + scan({0, 1}, 1) + scan({0, 1, 2}, 2),
     9},
    {"cells of points out of range whose neighbours are in range",
     scan({0, 1, 2}, -1) + scan({0, 1, 2}, 0) + scan({0, 1, 2}, -1), 9},
    {"cells far from the ranges are left out", scan({20, 21}, 20) + scan({20, 21}, 21), 0},
};

class PointCellsOfRun : public testing::TestWithParam<RunCase> {};

TEST_P(PointCellsOfRun, DrawACellForEveryPoint) {
  const RunCase& c = GetParam();
  Config plain, compact, seamless;
  compact.map.compact = true;
  seamless.map.seamless = true;
  EXPECT_EQ(cells_in(map_of(plain, c.data)), c.cells) << "plain";
  EXPECT_EQ(cells_in(map_of(compact, c.data)), c.cells) << "compact";
  EXPECT_EQ(cells_in(map_of(seamless, c.data)), c.cells) << "seamless";
}

INSTANTIATE_TEST_SUITE_P(Table, PointCellsOfRun, testing::ValuesIn(run_cases));

TEST(PointCellsOfRun, AMissingValueTakesTheMissingColourInOneCell) {
  Config config;
  config.map.missing_color = RgbColor{255, 0, 0};
  const std::string map =
      map_of(config, scan({0, 1, 2}, 0) + scan({0, 1, 2}, 1, {5, nan, 5}) + scan({0, 1, 2}, 2));
  EXPECT_EQ(cells_in(map), 9);
  EXPECT_EQ(test::count_of(map, "qxm "), 1) << map;
}

TEST(PointCellsOfRun, CellsOfTheMinimumAndMaximumTakeTheEndsOfTheScale) {
  // The cell of the smallest z is painted in the lowest gray, that of the largest in the highest.
  Config config;
  config.scales.ranges.z = {1, 9};
  const std::string map =
      map_of(config, scan({0, 1, 2}, 0, {1, 5, 5}) + scan({0, 1, 2}, 1, {5, 5, 9}));
  EXPECT_EQ(test::count_of(map, "\n0 g"), 1) << map;
  EXPECT_EQ(test::count_of(map, "\n1 g"), 1) << map;
}

TEST(PointCellsOfRun, CornersStayTheDefault) {
  Config config;
  EXPECT_EQ(config.map.cells, CellPlacement::corners);
}

}  // namespace
}  // namespace quorix
