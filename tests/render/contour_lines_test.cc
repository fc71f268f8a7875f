// Contour lines found strip by strip: marching squares in each quadrangle, saddles, lines joined
// across strips, gaps at missing values, long lines in pieces, and the memory held between
// strips.
#include "render/contour_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace quorix {
namespace {

struct Found {
  std::size_t level;
  std::vector<ContourPoint> points;
  bool closed;
};

class Collect : public ContourSink {
 public:
  void line(std::size_t level, std::span<const ContourPoint> points, bool closed) override {
    lines.push_back({level, {points.begin(), points.end()}, closed});
  }
  std::vector<Found> lines;
  std::vector<Found> of_level(std::size_t level) const {
    std::vector<Found> found;
    for (const Found& f : lines)
      if (f.level == level) found.push_back(f);
    return found;
  }
};

// A scan at y of the points x0, x0 + step, ... (count of them), z from `field`.
struct Scan {
  std::vector<double> x, y, z;
  ContourScan view() const { return {x.data(), y.data(), z.data(), x.size()}; }
};

Scan scan_at(double y, double x0, double step, std::size_t count,
             const std::function<double(double, double)>& field) {
  Scan s;
  for (std::size_t k = 0; k < count; ++k) {
    const double x = x0 + step * static_cast<double>(k);
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(field(x, y));
  }
  return s;
}

// Contours a square grid of n × n points from -half to half, one strip at a time, and returns
// the greatest number of lines held open between two strips.
std::size_t contour_grid(StripContourer& contourer, std::size_t n, double half,
                         const std::function<double(double, double)>& field) {
  const double step = 2 * half / static_cast<double>(n - 1);
  Scan previous = scan_at(-half, -half, step, n, field);
  std::size_t most_open = 0;
  for (std::size_t row = 1; row < n; ++row) {
    Scan current = scan_at(-half + step * static_cast<double>(row), -half, step, n, field);
    contourer.strip(previous.view(), current.view(), 0, 0, n - 1);
    most_open = std::max(most_open, contourer.open_lines());
    previous = std::move(current);
  }
  contourer.finish();
  return most_open;
}

double radius(const ContourPoint& p) { return std::hypot(p.x, p.y); }

TEST(ContourLines, ACone_GivesOneClosedCircleAtEachLevel) {
  Collect sink;
  StripContourer contourer({1, 2, 3, 4, 5, 6, 7, 8, 9}, sink);
  const std::size_t most_open =
      contour_grid(contourer, 81, 10, [](double x, double y) { return std::hypot(x, y); });
  ASSERT_EQ(sink.lines.size(), 9u);
  for (std::size_t level = 0; level < 9; ++level) {
    const std::vector<Found> found = sink.of_level(level);
    ASSERT_EQ(found.size(), 1u) << "level " << level + 1;
    EXPECT_TRUE(found[0].closed);
    // A circle of radius r crosses about 8 r / step edges.
    EXPECT_GT(found[0].points.size(), 8 * (level + 1) * 2u);
    for (const ContourPoint& p : found[0].points)
      EXPECT_NEAR(radius(p), static_cast<double>(level + 1), 0.02) << "level " << level + 1;
    // Consecutive points are neighbours on the circle, never a jump across it.
    for (std::size_t k = 0; k + 1 < found[0].points.size(); ++k) {
      const ContourPoint a = found[0].points[k], b = found[0].points[k + 1];
      EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 0.36) << "level " << level + 1;
    }
  }
  // Between strips only the ends on the current scan are held: two a circle crossing it.
  EXPECT_LE(most_open, 9u * 2);
}

TEST(ContourLines, LinesThatLeaveTheDataAreOpenAndWhole) {
  // z = x: every level is one straight open line across all strips.
  Collect sink;
  StripContourer contourer({-2.5, 0, 2.5}, sink);
  contour_grid(contourer, 21, 5, [](double x, double) { return x; });
  ASSERT_EQ(sink.lines.size(), 3u);
  for (const Found& f : sink.lines) {
    EXPECT_FALSE(f.closed);
    ASSERT_EQ(f.points.size(), 21u);
    const double level = f.level == 0 ? -2.5 : f.level == 1 ? 0 : 2.5;
    for (const ContourPoint& p : f.points) EXPECT_NEAR(p.x, level, 1e-12);
    const double y0 = f.points.front().y, y1 = f.points.back().y;
    EXPECT_DOUBLE_EQ(std::min(y0, y1), -5);
    EXPECT_DOUBLE_EQ(std::max(y0, y1), 5);
  }
}

TEST(ContourLines, TwoBranchesThatMeetBecomeOneLine) {
  // z = y + x²: the level 4 is the arch y = 4 - x², whose two branches start apart on the first
  // scan and meet at its top, strips later.
  Collect sink;
  StripContourer contourer({4}, sink);
  contour_grid(contourer, 41, 5, [](double x, double y) { return y + x * x; });
  ASSERT_EQ(sink.lines.size(), 1u);
  const Found& arch = sink.lines[0];
  EXPECT_FALSE(arch.closed);
  for (std::size_t k = 0; k + 1 < arch.points.size(); ++k)
    EXPECT_LT(std::abs(arch.points[k].x - arch.points[k + 1].x), 0.26);
  const double top = std::max_element(arch.points.begin(), arch.points.end(),
                                      [](auto& a, auto& b) { return a.y < b.y; })->y;
  EXPECT_NEAR(top, 4, 0.07);
}

TEST(ContourLines, SaddleFollowsTheCentreValue) {
  // One quadrangle: a (0,0) and c (1,1) at 1, b (1,0) and d (0,1) at 0; its centre's mean is
  // 0.5. Below that level the high corners join, and the lines cut off b and d; above it, they
  // cut off a and c.
  struct Case {
    double level;
    bool cut_b_and_d;
  };
  for (const Case& c : {Case{0.4, true}, Case{0.6, false}, Case{0.5, true}}) {
    const std::vector<double> px{0, 1}, py{0, 0}, pz{1, 0};
    const std::vector<double> cx{0, 1}, cy{1, 1}, cz{0, 1};
    Collect sink;
    StripContourer contourer({c.level}, sink);
    contourer.strip({px.data(), py.data(), pz.data(), 2}, {cx.data(), cy.data(), cz.data(), 2},
                    0, 0, 1);
    contourer.finish();
    ASSERT_EQ(sink.lines.size(), 2u);
    for (const Found& f : sink.lines) {
      ASSERT_EQ(f.points.size(), 2u);
      // Each line cuts one corner: the corner nearer both its points.
      const ContourPoint mid{(f.points[0].x + f.points[1].x) / 2,
                             (f.points[0].y + f.points[1].y) / 2};
      const bool near_b_or_d = (mid.x > 0.5) != (mid.y > 0.5);
      EXPECT_EQ(near_b_or_d, c.cut_b_and_d) << "level " << c.level;
    }
  }
}

TEST(ContourLines, AMissingValueBreaksTheLineThroughIt) {
  // z = x with a hole at (0, 0): the level 0 runs through it and is cut in two.
  Collect sink;
  StripContourer contourer({0.1}, sink);
  contour_grid(contourer, 11, 5, [](double x, double y) {
    return (std::abs(x) < 1e-9 && std::abs(y) < 1e-9) ? std::numeric_limits<double>::quiet_NaN()
                                                       : x;
  });
  ASSERT_EQ(sink.lines.size(), 2u);
  for (const Found& f : sink.lines) {
    EXPECT_FALSE(f.closed);
    for (const ContourPoint& p : f.points) EXPECT_FALSE(std::abs(p.y) < 1);
  }
}

TEST(ContourLines, LongLinesComeInPiecesThatFollowOnAndMemoryStaysFlat) {
  // A level that runs the length of 2000 scans, with at most 50 points held: a line that grows
  // at its back (it begins on the first scan), and one that grows at its front (it comes in
  // from the left side of the data, cutting off the first strip's corner on the current scan).
  struct Case {
    const char* name;
    double level;
    std::size_t width;
    double (*field)(double, double);
    std::size_t points;  // of the whole line
  };
  const Case cases[] = {
      // One point on each scan.
      {"straight up", 0.25, 3, [](double x, double) { return x; }, 2000},
      // x = (y - 0.5) / 100: the left side, scans 1 to 1999, and the columns x = 1 to 19.
      {"in from the side", 0.5, 26, [](double x, double y) { return y - 100 * x; }, 1 + 1999 + 19},
  };
  for (const Case& c : cases) {
    Collect sink;
    StripContourer contourer({c.level}, sink, 50);
    Scan previous = scan_at(0, 0, 1, c.width, c.field);
    for (int row = 1; row < 2000; ++row) {
      Scan current = scan_at(row, 0, 1, c.width, c.field);
      contourer.strip(previous.view(), current.view(), 0, 0, c.width - 1);
      EXPECT_LE(contourer.open_lines(), 1u) << c.name;
      previous = std::move(current);
    }
    contourer.finish();
    ASSERT_GT(sink.lines.size(), 2000u / 50) << c.name;
    std::size_t points = 0;
    for (std::size_t k = 0; k < sink.lines.size(); ++k) {
      EXPECT_LE(sink.lines[k].points.size(), 50u) << c.name;
      if (k > 0) {
        EXPECT_EQ(sink.lines[k].points.front(), sink.lines[k - 1].points.back())
            << c.name << ", piece " << k;
      }
      points += sink.lines[k].points.size() - (k > 0 ? 1 : 0);
    }
    EXPECT_EQ(points, c.points) << c.name;
  }
}

// The segments marching squares gives each quadrangle, found one quadrangle at a time: what the
// joined lines must be made of, each segment once.
using Segment = std::pair<ContourPoint, ContourPoint>;

ContourPoint cut(double v, double x0, double y0, double z0, double x1, double y1, double z1) {
  const double t = (v - z0) / (z1 - z0);
  return {x0 + t * (x1 - x0), y0 + t * (y1 - y0)};
}

std::vector<Segment> quadrangle_segments(const Scan& p, const Scan& c, std::size_t k, double v) {
  const double z[4] = {p.z[k], p.z[k + 1], c.z[k + 1], c.z[k]};
  for (double value : z)
    if (std::isnan(value)) return {};
  const double x[4] = {p.x[k], p.x[k + 1], c.x[k + 1], c.x[k]};
  const double y[4] = {p.y[k], p.y[k + 1], c.y[k + 1], c.y[k]};
  // The edges, each in the direction the contourer takes it (from the previous scan, and from
  // the lower index).
  const int from[4] = {0, 1, 3, 0}, to[4] = {1, 2, 2, 3};
  std::vector<int> crossed;
  for (int e = 0; e < 4; ++e)
    if ((z[from[e]] >= v) != (z[to[e]] >= v)) crossed.push_back(e);
  const auto point = [&](int e) {
    return cut(v, x[from[e]], y[from[e]], z[from[e]], x[to[e]], y[to[e]], z[to[e]]);
  };
  if (crossed.size() == 2) return {{point(crossed[0]), point(crossed[1])}};
  if (crossed.size() != 4) return {};
  // A saddle: with the centre high, the low corners are cut off.
  const bool centre_high = (z[0] + z[1] + z[2] + z[3]) / 4 >= v;
  const bool a_high = z[0] >= v;
  if (centre_high != a_high) return {{point(3), point(0)}, {point(1), point(2)}};
  return {{point(0), point(1)}, {point(2), point(3)}};
}

bool before(const ContourPoint& a, const ContourPoint& b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

Segment ordered(Segment s) {
  if (before(s.second, s.first)) std::swap(s.first, s.second);
  return s;
}

bool segment_before(const Segment& a, const Segment& b) {
  if (a.first != b.first) return before(a.first, b.first);
  return before(a.second, b.second);
}

TEST(ContourLines, JoinedLinesHoldEachSegmentOnceOnRandomFields) {
  // Hills and hollows at random with missing values strewn among them: every way two lines
  // can meet (each end first or last, in either order) comes up.
  std::mt19937 random(7);
  for (int field_number = 0; field_number < 20; ++field_number) {
    std::uniform_real_distribution<double> place(0, 30), size(-2, 2), width(2, 8), unit(0, 1);
    std::vector<std::array<double, 4>> bumps;
    for (int b = 0; b < 8; ++b) bumps.push_back({place(random), place(random), size(random), width(random)});
    const std::size_t n = 31;
    std::vector<Scan> scans;
    for (std::size_t row = 0; row < n; ++row) {
      Scan s = scan_at(static_cast<double>(row), 0, 1, n, [&](double x, double y) {
        double z = 0;
        for (const auto& b : bumps)
          z += b[2] * std::exp(-((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1])) / (b[3] * b[3]));
        return z;
      });
      for (double& z : s.z)
        if (unit(random) < 0.01) z = std::numeric_limits<double>::quiet_NaN();
      scans.push_back(std::move(s));
    }
    const std::vector<double> levels{-1, -0.5, -0.1, 0.1, 0.5, 1};
    Collect sink;
    StripContourer contourer(levels, sink, field_number % 2 == 0 ? 4096 : 7);
    for (std::size_t row = 1; row < n; ++row) {
      contourer.strip(scans[row - 1].view(), scans[row].view(), 0, 0, n - 1);
      // Nothing is held that no later strip can reach.
      EXPECT_TRUE(contourer.every_line_waits()) << "field " << field_number << ", row " << row;
    }
    contourer.finish();
    EXPECT_EQ(contourer.open_lines(), 0u);
    for (std::size_t level = 0; level < levels.size(); ++level) {
      std::vector<Segment> expected, found;
      for (std::size_t row = 1; row < n; ++row)
        for (std::size_t k = 0; k + 1 < n; ++k)
          for (const Segment& s : quadrangle_segments(scans[row - 1], scans[row], k, levels[level]))
            expected.push_back(ordered(s));
      for (const Found& f : sink.of_level(level)) {
        for (std::size_t k = 0; k + 1 < f.points.size(); ++k)
          found.push_back(ordered({f.points[k], f.points[k + 1]}));
        if (f.closed) found.push_back(ordered({f.points.back(), f.points.front()}));
      }
      std::sort(expected.begin(), expected.end(), segment_before);
      std::sort(found.begin(), found.end(), segment_before);
      ASSERT_EQ(found, expected) << "field " << field_number << ", level " << levels[level];
    }
  }
}

TEST(ContourLines, ShiftedScansAndBrokenStrips) {
  // Strips of a ragged pair: the previous scan has one point more at its start, so its point
  // i + 1 meets the current scan's j. A break between strips ends the lines.
  Collect sink;
  StripContourer contourer({0.5}, sink);
  const auto field = [](double x, double) { return x; };
  const Scan long_scan = scan_at(0, -1, 1, 4, field);   // x = -1 0 1 2
  const Scan short_scan = scan_at(1, 0, 1, 3, field);   // x = 0 1 2
  contourer.strip(long_scan.view(), short_scan.view(), 1, 0, 2);
  ASSERT_EQ(sink.lines.size(), 0u);  // the line waits on the short scan
  contourer.break_lines();
  ASSERT_EQ(sink.lines.size(), 1u);
  ASSERT_EQ(sink.lines[0].points.size(), 2u);
  for (const ContourPoint& p : sink.lines[0].points) EXPECT_DOUBLE_EQ(p.x, 0.5);
  // After the break the same scan starts a new line rather than continuing the old one.
  const Scan next = scan_at(2, 0, 1, 3, field);
  contourer.strip(short_scan.view(), next.view(), 0, 0, 2);
  contourer.finish();
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[1].points.size(), 2u);
}

}  // namespace
}  // namespace quorix
