// The map: the grid of quadrangles, rods and the compact form, on small scans; and the map loop
// of a run.
#include "render/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "formula/function_table.h"
#include "render/color_map.h"
#include "render/layout.h"
#include "render/layout_of.h"
#include "test_reporter.h"
#include "test_util.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr const char* map_begin = "%quorix_map_begin\n";

// ---------------------------------------------------------------------------------------------
// The map forms on their own, on a page where one data unit is one page unit from the origin.

// A scan as parallel arrays.
struct Scan {
  std::vector<double> x, y, z;
  std::vector<unsigned char> in_range;

  ScanView view() const { return {x.data(), y.data(), z.data(), in_range.data(), x.size()}; }
};

// A scan of points (x, y), all in range, with z 5 unless given.
Scan scan_of(const std::vector<std::pair<double, double>>& points, std::vector<double> z = {}) {
  Scan s;
  for (const auto& [x, y] : points) {
    s.x.push_back(x);
    s.y.push_back(y);
  }
  s.z = z.empty() ? std::vector<double>(points.size(), 5) : std::move(z);
  s.in_range.assign(points.size(), 1);
  return s;
}

// A horizontal scan at height y: x = 0, step, 2 step, ...
Scan row_of(std::size_t points, double y, double step = 100) {
  std::vector<std::pair<double, double>> p;
  for (std::size_t i = 0; i < points; ++i) p.emplace_back(static_cast<double>(i) * step, y);
  return scan_of(p);
}

// The layout of `config` with the graph's corner at the origin and one page unit per data unit.
Layout unit_layout(const Config& config) {
  Layout layout = test::layout_of(config);
  layout.graph_left = layout.graph_bottom = 0;
  layout.x_scale = layout.y_scale = 1;
  layout.range_x.from = layout.range_y.from = 0;
  return layout;
}

// A map form with what it refers to. `draw` hands it the scans as a run does: every scan once as
// it is read, then each pair of consecutive scans.
class MapBench {
 public:
  explicit MapBench(const Config& config)
      : config_(config), layout_(unit_layout(config_)), colors_(config_.map, layout_, random_) {}

  // The map text after the begin marker; `prefix` gets what comes before it. With `stopped`
  // the user stops the map after the last strip.
  std::string draw(const std::vector<Scan>& scans, bool stopped = false) {
    test::DocumentCapture document;
    const auto map = MapWriter::create(config_.map, config_.map.image_dpi, layout_, colors_,
                                       document.writer(), test::no_reporter());
    map->begin();
    map->map_current(scans[0].view());
    map->keep_current(scans[0].x.size());
    for (std::size_t k = 1; k < scans.size(); ++k) {
      map->map_current(scans[k].view());
      bool gave_up = false;
      drawn.push_back(map->draw_strip(scans[k - 1].view(), scans[k].view(), gave_up));
      EXPECT_FALSE(gave_up);
      map->keep_current(scans[k].x.size());
    }
    if (stopped) map->draw_after_stop(scans[scans.size() - 2].view(), scans.back().view());
    map->finish();
    const std::string& text = document.text();
    const std::size_t body = text.find(map_begin);
    prefix = text.substr(0, body);
    return text.substr(body + std::string(map_begin).size());
  }

  const Layout& layout() const { return layout_; }

  std::string prefix;
  std::vector<bool> drawn;  // what each strip answered

 private:
  Config config_;
  Layout layout_;
  FormulaRandom random_;
  ColorMapping colors_;
};

// --- The grid ---

TEST(GridMap, WritesOneLineAQuadrangleFromTheTopOfTheStackDown) {
  MapBench bench{Config{}};
  // A = (0, 0), B = (10, 100), D = (130, 120), E = (100, 5).
  const std::string body =
      bench.draw({scan_of({{0, 0}, {100, 5}}), scan_of({{10, 100}, {130, 120}})});
  EXPECT_EQ(bench.prefix, "\n0 w\n");
  EXPECT_EQ(body, ".5 g 0 0 N -30 -115 120 20 10 100 h\n");
  EXPECT_EQ(bench.drawn, std::vector<bool>{true});
}

TEST(GridMap, PaintsAQuadrangleWithTheMeanZOfItsCorners) {
  MapBench bench{Config{}};
  const std::string body = bench.draw({scan_of({{0, 0}, {100, 0}, {200, 0}}, {1, 2, 10}),
                                       scan_of({{0, 100}, {100, 100}, {200, 100}}, {3, 6, 10})});
  EXPECT_EQ(body,
            ".3 g 0 0 N 0 -100 100 0 0 100 h\n"        // (1 + 2 + 3 + 6) / 4
            ".7 g 100 0 N 0 -100 100 0 0 100 h\n");  // (2 + 10 + 6 + 10) / 4
}

TEST(GridMap, WritesSidesBeyondTheIntegerRange) {
  MapBench bench{Config{}};
  const std::string body = bench.draw({scan_of({{-2e9, 0}, {2e9, 0}}), scan_of({{-2e9, 1}, {2e9, 1}})});
  EXPECT_EQ(body, ".5 g -2000000000 0 N 0 -1 4000000000 0 0 1 h\n");
}

struct CornerCase {
  const char* what;
  std::vector<unsigned char> previous_in_range;  // P[0], P[1]: corners A and E
  std::vector<unsigned char> current_in_range;   // C[0], C[1]: corners B and D
  bool drawn;
};

void PrintTo(const CornerCase& c, std::ostream* out) { *out << c.what; }

const CornerCase corner_cases[] = {
    {"all corners in range", {1, 1}, {1, 1}, true},
    {"only A in range", {1, 0}, {0, 0}, true},
    {"only E in range", {0, 1}, {0, 0}, true},
    {"only B in range", {0, 0}, {1, 0}, true},
    {"only D in range", {0, 0}, {0, 1}, true},
    {"no corner in range", {0, 0}, {0, 0}, false},
};

class GridCorners : public testing::TestWithParam<CornerCase> {};

TEST_P(GridCorners, AQuadrangleIsDrawnWhenAnyCornerIsInRange) {
  const CornerCase& c = GetParam();
  Scan previous = row_of(2, 0);
  Scan current = row_of(2, 100);
  previous.in_range = c.previous_in_range;
  current.in_range = c.current_in_range;
  MapBench bench{Config{}};
  const std::string body = bench.draw({previous, current});
  EXPECT_EQ(body, c.drawn ? ".5 g 0 0 N 0 -100 100 0 0 100 h\n" : "");
  EXPECT_EQ(bench.drawn, std::vector<bool>{c.drawn});
}

INSTANTIATE_TEST_SUITE_P(Table, GridCorners, testing::ValuesIn(corner_cases));

TEST(GridMap, LeavesOutQuadranglesWithAPointWithoutAPlace) {
  MapBench bench{Config{}};
  const std::string body = bench.draw(
      {scan_of({{0, 0}, {100, 0}, {200, 0}, {300, 0}}), scan_of({{0, 100}, {nan, 100}, {200, 100}, {300, 100}})});
  EXPECT_EQ(body, ".5 g 200 0 N 0 -100 100 0 0 100 h\n");
  // A strip that draws nothing says so.
  MapBench none{Config{}};
  EXPECT_EQ(none.draw({scan_of({{0, 0}, {100, 0}}), scan_of({{nan, 100}, {100, 100}})}), "");
  EXPECT_EQ(none.drawn, std::vector<bool>{false});
}

struct AlignCase {
  ScanAlignment alignment;
  std::size_t np, nc;
  std::size_t i, j;  // the first indices paired
};

void PrintTo(const AlignCase& c, std::ostream* out) {
  *out << static_cast<int>(c.alignment) << ": " << c.np << " with " << c.nc;
}

const AlignCase align_cases[] = {
    {ScanAlignment::left, 4, 6, 0, 0},   {ScanAlignment::left, 6, 4, 0, 0},
    {ScanAlignment::right, 4, 6, 0, 2},  {ScanAlignment::right, 6, 4, 2, 0},
    {ScanAlignment::right, 3, 3, 0, 0},  {ScanAlignment::centre, 4, 6, 0, 1},
    {ScanAlignment::centre, 6, 4, 1, 0}, {ScanAlignment::centre, 4, 7, 0, 1},
    {ScanAlignment::centre, 7, 4, 1, 0}, {ScanAlignment::centre, 2, 9, 0, 3},
    {ScanAlignment::centre, 5, 5, 0, 0},
};

class AlignScans : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignScans, PairsTheScansLeftRightOrCentred) {
  const AlignCase& c = GetParam();
  std::size_t i = 99, j = 99;
  align_scans(c.alignment, c.np, c.nc, i, j);
  EXPECT_EQ(i, c.i);
  EXPECT_EQ(j, c.j);
}

INSTANTIATE_TEST_SUITE_P(Table, AlignScans, testing::ValuesIn(align_cases));

struct StripCase {
  ScanAlignment alignment;
  std::size_t np, nc;
  const char* quadrangles;
};

void PrintTo(const StripCase& c, std::ostream* out) {
  *out << static_cast<int>(c.alignment) << ": " << c.np << " with " << c.nc;
}

// The previous scan at y = 0, the current one at y = 100, both with x = 0, 100, 200, ...
const StripCase strip_cases[] = {
    {ScanAlignment::left, 3, 4,
     ".5 g 0 0 N 0 -100 100 0 0 100 h\n100 0 N 0 -100 100 0 0 100 h\n"},
    {ScanAlignment::right, 3, 4,
     ".5 g 0 0 N -100 -100 100 0 100 100 h\n100 0 N -100 -100 100 0 100 100 h\n"},
    {ScanAlignment::right, 4, 3,
     ".5 g 100 0 N 100 -100 100 0 -100 100 h\n200 0 N 100 -100 100 0 -100 100 h\n"},
    {ScanAlignment::centre, 2, 5, ".5 g 0 0 N -100 -100 100 0 100 100 h\n"},
    {ScanAlignment::centre, 5, 2, ".5 g 100 0 N 100 -100 100 0 -100 100 h\n"},
    {ScanAlignment::left, 2, 2, ".5 g 0 0 N 0 -100 100 0 0 100 h\n"},
};

class GridStrips : public testing::TestWithParam<StripCase> {};

TEST_P(GridStrips, JoinAlignedPointsUpToTheEndOfTheShorterScan) {
  const StripCase& c = GetParam();
  Config config;
  config.map.alignment = c.alignment;
  MapBench bench(config);
  EXPECT_EQ(bench.draw({row_of(c.np, 0), row_of(c.nc, 100)}), c.quadrangles);
}

INSTANTIATE_TEST_SUITE_P(Table, GridStrips, testing::ValuesIn(strip_cases));

// --- Rods ---

Config rod_config(double width) {
  Config config;
  config.map.form = MapForm::rods;
  config.map.rod_width = width;
  return config;
}

TEST(RodMap, RodsRunBetweenMidpointsAndWriteTheWidthOnce) {
  MapBench bench(rod_config(0.5));
  const std::string body =
      bench.draw({row_of(3, 2000, 100), row_of(3, 2677, 100)}, true);
  EXPECT_EQ(bench.prefix, "\n\n");
  // Each rod is written as its length, then its start: the midpoints with its neighbours, half a
  // step beyond the ends of the scan. The width is the rod width times the distance to the point
  // of the same index in the other scan.
  EXPECT_EQ(body,
            ".5 g 338.500000 w 100 0 -50 2000 v\n"
            "100 0 50 2000 v\n"
            "100 0 150 2000 v\n"
            "100 0 -50 2677 v\n"
            "100 0 50 2677 v\n"
            "100 0 150 2677 v\n");
  EXPECT_EQ(bench.drawn, std::vector<bool>{true});
}

TEST(RodMap, WidthFollowsTheDistanceToTheNeighbourScan) {
  MapBench bench(rod_config(0.01));
  // Distances 500 (300 across, 400 up), 500 again, 100, and none for the point beyond the
  // neighbour's end, which keeps the width written last.
  const std::string body = bench.draw(
      {scan_of({{0, 0}, {100, 0}, {200, 0}, {300, 0}}), scan_of({{300, 400}, {400, 400}, {200, 100}})});
  EXPECT_EQ(body,
            ".5 g 5.000000 w 100 0 -50 0 v\n"
            "100 0 50 0 v\n"
            "1.000000 w 100 0 150 0 v\n"
            "100 0 250 0 v\n");
}

TEST(RodMap, FixedWidthIsSetOnceBeforeTheMapAndHalvesRoundTowardZero) {
  MapBench bench(rod_config(-0.005));
  EXPECT_EQ(bench.layout().fixed_rod_width, 676);
  const std::string body =
      bench.draw({scan_of({{1000, 0}, {1001, 0}}), scan_of({{1000, 10}, {1001, 10}})}, true);
  EXPECT_EQ(bench.prefix, "\n676 w\n");
  // The first rod starts half a step before its point: 1000 + (1000 - 1001) / 2 is 1000.
  EXPECT_EQ(body, ".5 g 0 0 1000 0 v\n2 0 1000 0 v\n0 0 1000 10 v\n2 0 1000 10 v\n");
}

TEST(RodMap, HalvesOfNegativeCoordinatesRoundTowardZero) {
  MapBench bench(rod_config(-0.005));
  const std::string body = bench.draw({scan_of({{-3, -7}, {-4, -10}, {-9, -11}}), row_of(3, 0)});
  // Starts: -3 + (-3 + 4) / 2 = -3, (-3 - 4) / 2 = -3, (-4 - 9) / 2 = -6 (and -7 + 3 / 2 = -6,
  // (-7 - 10) / 2 = -8, (-10 - 11) / 2 = -10); the last rod is twice from its start to its point.
  EXPECT_EQ(body,
            ".5 g 0 -2 -3 -6 v\n"
            "-3 -2 -3 -8 v\n"
            "-6 -2 -6 -10 v\n");
}

struct RodRangeCase {
  const char* what;
  std::vector<unsigned char> in_range;
  const char* rods;  // the starts of the rods drawn
};

void PrintTo(const RodRangeCase& c, std::ostream* out) { *out << c.what; }

// Points at x = 0, 100, ..., 400: rods start at -50, 50, 150, 250, 350.
const RodRangeCase rod_range_cases[] = {
    {"all in range", {1, 1, 1, 1, 1}, "-50 50 150 250 350"},
    {"none in range", {0, 0, 0, 0, 0}, ""},
    {"the middle point draws its neighbours' rods too", {0, 0, 1, 0, 0}, "50 150 250"},
    {"the first point", {1, 0, 0, 0, 0}, "-50 50"},
    {"the last point", {0, 0, 0, 0, 1}, "250 350"},
};

class RodRange : public testing::TestWithParam<RodRangeCase> {};

TEST_P(RodRange, ARodIsDrawnWhenItsPointOrANeighbourIsInRange) {
  const RodRangeCase& c = GetParam();
  Scan previous = row_of(5, 0);
  previous.in_range = c.in_range;
  MapBench bench(rod_config(-0.005));
  const std::string body = bench.draw({previous, row_of(5, 100)});
  std::string starts;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(line.find(" g ") == std::string::npos ? 0 : line.find(" g ") + 3));
    std::string lx, ly, rx;
    words >> lx >> ly >> rx;
    starts += (starts.empty() ? "" : " ") + rx;
  }
  EXPECT_EQ(starts, c.rods) << body;
  EXPECT_EQ(bench.drawn, std::vector<bool>{*c.rods != '\0'});
}

INSTANTIATE_TEST_SUITE_P(Table, RodRange, testing::ValuesIn(rod_range_cases));

TEST(RodMap, RodsThatNeedAPointWithoutAPlaceAreLeftOut) {
  MapBench bench(rod_config(0.5));
  const auto points = [](double y) {
    return scan_of({{1000, y}, {1100, y}, {nan, y}, {1300, y}, {1400, y}}, {1, 1, 2, 1, 1});
  };
  EXPECT_EQ(bench.draw({points(2000), points(2677)}, true),
            ".1 g 338.500000 w 100 0 950 2000 v\n"
            "100 0 1350 2000 v\n"
            "100 0 950 2677 v\n"
            "100 0 1350 2677 v\n");
}

// --- The compact form ---

// One quadrangle as both forms describe it, with the gray in force when it is drawn.
struct DrawnQuadrangle {
  std::vector<long long> numbers;  // Ax Ay ABx ABy BDx BDy DEx DEy
  std::string gray;
  bool operator==(const DrawnQuadrangle&) const = default;
};

void PrintTo(const DrawnQuadrangle& q, std::ostream* out) {
  *out << q.gray << " g:";
  for (long long n : q.numbers) *out << ' ' << n;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// "-?[0-9]+"
bool is_integer(const std::string& word) {
  const std::size_t digits_from = !word.empty() && word[0] == '-' ? 1 : 0;
  return word.size() > digits_from &&
         word.find_first_not_of("0123456789", digits_from) == std::string::npos;
}

// Takes a leading "v g" off `words` into `gray`.
void take_gray(std::vector<std::string>& words, std::string& gray) {
  if (words.size() >= 2 && words[1] == "g") {
    gray = words[0];
    words.erase(words.begin(), words.begin() + 2);
  }
}

// The quadrangles of the plain grid: "Ax Ay N DEx DEy BDx BDy ABx ABy h".
std::vector<DrawnQuadrangle> plain_quadrangles(const std::string& body) {
  std::vector<DrawnQuadrangle> found;
  std::string gray = "?";
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> w = words_of(line);
    take_gray(w, gray);
    if (w.empty()) continue;
    EXPECT_TRUE(w.size() == 10 && w[2] == "N" && w[9] == "h") << line;
    if (w.size() != 10) continue;
    const auto n = [&](int k) { return std::stoll(w[k]); };
    found.push_back({{n(0), n(1), n(7), n(8), n(5), n(6), n(3), n(4)}, gray});
  }
  return found;
}

// The quadrangles of the compact form, each call of x expanded word by word into the body of
// the x in force: a line must call x with a word "x" of its own, and the body, put in its place,
// must complete "Ax Ay N ABx ABy V BDx BDy V DEx DEy f" with whole numbers. (Text that splits a
// number between the calling line and the body reads as one word ending in "x".)
std::vector<DrawnQuadrangle> compact_quadrangles(const std::string& body) {
  std::vector<DrawnQuadrangle> found;
  std::string gray = "?";
  std::vector<std::string> procedure;
  bool defined = false;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("/x {")) {
      EXPECT_TRUE(line.ends_with("} D")) << line;
      procedure = words_of(line.substr(4, line.size() - 7));
      defined = true;
      EXPECT_FALSE(procedure.empty()) << line;
      continue;
    }
    std::vector<std::string> w = words_of(line);
    take_gray(w, gray);
    if (w.empty()) continue;
    if (w.back() != "f") {
      EXPECT_EQ(w.back(), "x") << "a call of x that is not a word of its own: " << line;
      EXPECT_TRUE(defined) << line;
      w.pop_back();
      w.insert(w.end(), procedure.begin(), procedure.end());
    }
    const bool shaped = w.size() == 12 && w[2] == "N" && w[5] == "V" && w[8] == "V" &&
                        w[11] == "f";
    EXPECT_TRUE(shaped) << line;
    if (!shaped) continue;
    std::vector<long long> numbers;
    for (int k : {0, 1, 3, 4, 6, 7, 9, 10}) {
      EXPECT_TRUE(is_integer(w[k])) << "not a whole number: " << w[k] << " in " << line;
      numbers.push_back(is_integer(w[k]) ? std::stoll(w[k]) : 0);
    }
    found.push_back({numbers, gray});
  }
  return found;
}

// The strip between a previous scan P and a current scan C whose quadrangle i ends with the side
// `endings[i]` (from D = C[i + 1] to E = P[i + 1]). The current scan's points are `current`.
std::vector<Scan> strip_with_endings(const std::vector<std::pair<long long, long long>>& endings,
                                     std::vector<std::pair<double, double>> current,
                                     std::vector<double> z = {}) {
  std::vector<std::pair<double, double>> previous{{current[0].first + 7, current[0].second - 50}};
  for (std::size_t i = 0; i < endings.size(); ++i)
    previous.emplace_back(current[i + 1].first + static_cast<double>(endings[i].first),
                          current[i + 1].second + static_cast<double>(endings[i].second));
  current.resize(previous.size());
  return {scan_of(previous, z), scan_of(current, z)};
}

// A current scan with uneven steps.
std::vector<std::pair<double, double>> uneven_scan(std::size_t points) {
  std::vector<std::pair<double, double>> p;
  double x = 5000, y = 3000;
  for (std::size_t i = 0; i < points; ++i) {
    p.emplace_back(x, y);
    x += 100 + 37 * static_cast<double>(i % 5);
    y += 11 * static_cast<double>(i % 3) - 9;
  }
  return p;
}

// Both grid forms of the same scans.
struct BothForms {
  std::string plain;
  std::string compact;
};

BothForms both_forms(const std::vector<Scan>& scans) {
  Config config;
  MapBench plain(config);
  config.map.compact = true;
  MapBench compact(config);
  return {plain.draw(scans), compact.draw(scans)};
}

struct EndingsCase {
  const char* what;
  std::vector<std::pair<long long, long long>> endings;
  std::vector<double> z = {};  // of the points of both scans; empty: all 5
};

void PrintTo(const EndingsCase& c, std::ostream* out) { *out << c.what; }

const EndingsCase endings_cases[] = {
    {"a number whose end is the whole of the next one", {{112, 2345}, {12, 2345}}},
    {"the same, the other way round", {{12, 2345}, {112, 2345}}},
    {"a longer number ending in the procedure", {{112, 2345}, {12, 2345}, {7, 12345}}},
    {"after the procedure, a number ending in its first number", {{3, 2345}, {4, 2345}, {5, 12345}}},
    {"a sign before the shared digits", {{-12, -45}, {12, -45}}},
    {"the shared digits after a sign", {{12, -45}, {-12, -45}}},
    {"negative numbers throughout", {{-112, -2345}, {-12, -2345}, {-2, -2345}}},
    {"one-digit numbers", {{1, 5}, {1, 5}, {2, 5}, {2, 5}, {1, 5}}},
    {"one digit against two", {{1, 1}, {11, 1}, {1, 1}}},
    {"zeros", {{0, 0}, {0, 0}, {10, 0}, {0, 0}, {100, 0}}},
    {"no shared ending", {{3, 4}, {5, 6}, {7, 8}, {9, 10}}},
    {"endings alternate", {{12, 300}, {112, 300}, {12, 300}, {2, 300}, {2112, 300}}},
    {"shared digits across the blank", {{21, 12}, {1, 12}, {121, 12}}},
    {"only the last number shared", {{5, 77777}, {6, 77777}, {8, 7777}, {9, 77777}}},
    {"grays change along the shared ending",
     {{3, 2345}, {4, 2345}, {5, 2345}, {6, 2345}},
     {0, 0, 10, 10, 0}},
};

class CompactEndings : public testing::TestWithParam<EndingsCase> {};

TEST_P(CompactEndings, DescribeTheQuadranglesOfThePlainGrid) {
  const EndingsCase& c = GetParam();
  const auto scans = strip_with_endings(c.endings, uneven_scan(c.endings.size() + 1), c.z);
  const BothForms forms = both_forms(scans);
  const std::vector<DrawnQuadrangle> plain = plain_quadrangles(forms.plain);
  ASSERT_EQ(plain.size(), c.endings.size()) << forms.plain;
  EXPECT_EQ(compact_quadrangles(forms.compact), plain) << forms.compact;
}

INSTANTIATE_TEST_SUITE_P(Table, CompactEndings, testing::ValuesIn(endings_cases));

// Many strips of quadrangles with endings drawn from numbers that end in one another, of both
// signs, and grays that change now and then.
TEST(CompactGridMap, DescribesTheQuadranglesOfThePlainGridForManyStrips) {
  const long long pool[] = {0, 1, 2, 5, 12, 21, 112, 212, 2112, -1, -2, -12, -112, 45, 345, -345};
  std::mt19937 random(20261216);
  const auto pick = [&] { return pool[random() % std::size(pool)]; };
  std::vector<Scan> scans;
  // Consecutive scans share their points, so the strips follow each other as in a run.
  std::vector<std::pair<double, double>> current = uneven_scan(9);
  scans.push_back(scan_of(current));
  for (int strip = 0; strip < 400; ++strip) {
    std::vector<std::pair<double, double>> next;
    std::vector<double> z;
    for (std::size_t i = 0; i < current.size(); ++i) {
      next.emplace_back(current[i].first + static_cast<double>(pick()),
                        current[i].second + 300 + static_cast<double>(pick()));
      z.push_back(static_cast<double>(random() % 3));
    }
    scans.push_back(scan_of(next, z));
    current = next;
  }
  const BothForms forms = both_forms(scans);
  const std::vector<DrawnQuadrangle> plain = plain_quadrangles(forms.plain);
  ASSERT_EQ(plain.size(), 400u * 8);
  const std::vector<DrawnQuadrangle> compact = compact_quadrangles(forms.compact);
  ASSERT_EQ(compact.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k)
    ASSERT_EQ(compact[k], plain[k]) << "quadrangle " << k;
  // The form is worth its name.
  EXPECT_NE(forms.compact.find("/x {"), std::string::npos);
}

TEST(CompactGridMap, DefinesTheSharedEndingOnceAndCallsIt) {
  Config config;
  config.map.compact = true;
  MapBench bench(config);
  EXPECT_EQ(bench.draw({row_of(4, 0), row_of(4, 100)}),
            "/x {0 N 0 100 V 100 0 V 0 -100 f} D\n"
            ".5 g 0 x\n"
            "100 x\n"
            "200 x\n");
}

struct ThresholdCase {
  const char* what;
  std::vector<std::pair<long long, long long>> endings;
  const char* text;
};

void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.what; }

// Two quadrangles between the current points (5000, 3000), (5100, 2991), (5237, 2993) and the
// previous points (5007, 2950), then the second point's D plus the first ending, and so on.
const ThresholdCase threshold_cases[] = {
    {"an ending of five characters is left as it is",
     {{7, 10}, {8, 10}},
     ".5 g 5007 2950 N -7 50 V 100 -9 V 7 10 f\n"
     "5107 3001 N -7 -10 V 137 2 V 8 10 f\n"},
    {"an ending of six characters becomes the procedure",
     {{7, -10}, {8, -10}},
     "/x {-10 f} D\n"
     ".5 g 5007 2950 N -7 50 V 100 -9 V 7 x\n"
     "5107 2981 N -7 10 V 137 2 V 8 x\n"},
};

class CompactThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(CompactThreshold, SharesOnlyEndingsLongerThanFiveCharacters) {
  const ThresholdCase& c = GetParam();
  Config config;
  config.map.compact = true;
  MapBench bench(config);
  EXPECT_EQ(bench.draw(strip_with_endings(c.endings, uneven_scan(c.endings.size() + 1))), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, CompactThreshold, testing::ValuesIn(threshold_cases));

// ---------------------------------------------------------------------------------------------
// The map loop of a run, on the default page: data x 0, 1, 2, ... are page x 9019, 15796,
// 22573, 29350, 36126, 42903; data y 0 and 1 are page y 6074 and 10843.

// Scans of points (x, y, z) as data text: one line a point, a blank line after each scan.
std::string scan(std::initializer_list<double> xs, double y,
                 std::initializer_list<double> zs = {}) {
  std::vector<test::DataPoint> points;
  auto z = zs.begin();
  for (double x : xs) points.push_back({x, y, z != zs.end() ? *z++ : 5});
  return test::point_lines(points) + "\n";
}

// The data of points 0 .. n - 1 at height y.
std::string points(std::size_t n, double y) {
  std::vector<test::DataPoint> row;
  for (std::size_t i = 0; i < n; ++i) row.push_back({static_cast<double>(i), y, 5});
  return test::point_lines(row) + "\n";
}

// A run's map: the document between the map's markers, and what the run reported.
struct RunMap {
  std::string body;
  std::string report;
};

RunMap map_of_run(Config config, const std::string& data) {
  config.texts.notes = NotesChoice::hidden;
  config.data.first_line = 1;
  testing::internal::CaptureStderr();
  const test::InProcessRun run = test::run_in_process(config, data);
  RunMap map;
  map.report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(run.failed) << run.failure.message;
  const std::string& text = run.document;
  const std::size_t start = text.find(map_begin);
  if (start == std::string::npos) return map;
  const std::size_t from = start + std::string(map_begin).size();
  map.body = text.substr(from, text.find("%quorix_map_end") - from);
  return map;
}

TEST(MapLoop, OneQuadrangleOnTheDefaultPage) {
  EXPECT_EQ(map_of_run(Config{}, scan({0, 1}, 0) + scan({0, 1}, 1)).body,
            ".5 g 9019 6074 N 0 -4769 6777 0 0 4769 h\n\n");
}

struct AlignmentCase {
  ScanAlignment alignment;
  std::size_t previous_points, current_points;
  const char* first_quadrangle;  // the first "h" line, gray text included
  int quadrangles;
};

void PrintTo(const AlignmentCase& c, std::ostream* out) {
  *out << static_cast<int>(c.alignment) << ": " << c.previous_points << " with "
       << c.current_points;
}

const AlignmentCase alignment_cases[] = {
    {ScanAlignment::left, 4, 6, ".5 g 9019 6074 N 0 -4769 6777 0 0 4769 h", 3},
    {ScanAlignment::right, 4, 6, ".5 g 9019 6074 N -13554 -4769 6777 0 13554 4769 h", 3},
    {ScanAlignment::centre, 4, 6, ".5 g 9019 6074 N -6777 -4769 6777 0 6777 4769 h", 3},
    {ScanAlignment::centre, 6, 4, ".5 g 15796 6074 N 6777 -4769 6777 0 -6777 4769 h", 3},
    {ScanAlignment::right, 3, 3, ".5 g 9019 6074 N 0 -4769 6777 0 0 4769 h", 2},
};

class MapLoopAlignment : public testing::TestWithParam<AlignmentCase> {};

TEST_P(MapLoopAlignment, AlignsScansOfDifferentLength) {
  const AlignmentCase& c = GetParam();
  Config config;
  config.map.alignment = c.alignment;
  const std::string body =
      map_of_run(config, points(c.previous_points, 0) + points(c.current_points, 1)).body;
  EXPECT_EQ(body.substr(0, body.find('\n')), c.first_quadrangle);
  EXPECT_EQ(test::count_of(body, " h\n"), c.quadrangles);
}

INSTANTIATE_TEST_SUITE_P(Table, MapLoopAlignment, testing::ValuesIn(alignment_cases));

TEST(MapLoop, ShortScanRestartsThePairing) {
  // Scans of 3, 1, 3 and 3 points: only the last two are joined.
  const RunMap map = map_of_run(
      Config{}, scan({0, 1, 2}, 0) + scan({0}, 1) + scan({0, 1, 2}, 2) + scan({0, 1, 2}, 3));
  EXPECT_EQ(map.body,
            ".5 g 9019 15612 N 0 -4769 6777 0 0 4769 h\n"
            "15796 15612 N 0 -4769 6777 0 0 4769 h\n\n");
  EXPECT_NE(map.report.find("Data file has 15 lines and 4 scans, max. nb of pts in one scan 3\n"),
            std::string::npos)
      << map.report;
}

TEST(MapLoop, StripOutsideTheRangesWritesNothing) {
  EXPECT_EQ(map_of_run(Config{}, scan({0, 1}, 20) + scan({0, 1}, 21)).body, "");
}

TEST(MapLoop, ReportsLinesScansAndLongestScan) {
  const RunMap map = map_of_run(Config{}, "1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n\n" +
                                              scan({1}, 2) + scan({1, 2, 3, 4, 5}, 3));
  EXPECT_NE(map.report.find("Data file has 17 lines and 3 scans, max. nb of pts in one scan 7\n"),
            std::string::npos)
      << map.report;
}

TEST(MapLoop, SingleScanDrawsNothing) {
  Config rods;
  rods.map.form = MapForm::rods;
  for (const Config& config : {Config{}, rods}) {
    EXPECT_EQ(map_of_run(config, scan({0, 1, 2}, 0)).body, "");
    // Nor does the single scan of a run that a short scan started, the data ending in blank
    // lines.
    EXPECT_EQ(
        map_of_run(config, scan({0, 1, 2}, 0) + scan({0}, 1) + scan({0, 1, 2}, 2) + "\n\n").body,
        "");
  }
}

TEST(MapLoop, CompactFormFactorsTheSharedEnding) {
  Config config;
  config.map.compact = true;
  EXPECT_EQ(map_of_run(config, scan({0, 1, 2, 3, 4}, 0, {5, 5, 5, 7, 7}) +
                                   scan({0, 1, 2, 3, 4}, 1, {5, 5, 5, 7, 7}))
                .body,
            "/x {6074 N 0 4769 V 6777 0 V 0 -4769 f} D\n"
            ".5 g 9019 x\n"
            "15796 x\n"
            ".6 g 22573 x\n"
            "\n"
            ".7 g 29350 6074 N 0 4769 V 6776 0 V 0 -4769 f\n");
}

}  // namespace
}  // namespace quorix
