// Contour labels: their places along straight lines and circles, the gaps cut under them,
// upright text, curly places and other labels avoided, the graph's edges kept, and the text
// that writes them as Ghostscript draws it.
#include "render/contour_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "render/label_text.h"
#include "test_util.h"
#include "test_util/folder_test.h"

namespace quorix {
namespace {

// A graph of 1000 bp square, labels of 10 bp a spacing of 200 bp apart, the text "100".
constexpr BoundingBox graph{0, 0, 100000, 100000};
constexpr double font = 1000;
constexpr double spacing = 20000;
const double text_width = helvetica_width("100") * font;  // 1668
// The gap under a label (the text and a quarter font each side), and the stretch of line that
// must be straight (half a font more each side).
const double gap = text_width + 0.5 * font;
const double stretch = gap + font;

using Points = std::vector<ContourPoint>;

// `length` along the direction `degrees` from `start`, with a point every `step` and one at the
// end.
Points straight_line(ContourPoint start, double degrees, double length, double step) {
  const double ux = std::cos(degrees * std::numbers::pi / 180);
  const double uy = std::sin(degrees * std::numbers::pi / 180);
  Points points;
  for (double s = 0; s < length; s += step) points.push_back({start.x + ux * s, start.y + uy * s});
  points.push_back({start.x + ux * length, start.y + uy * length});
  return points;
}

// A circle of `count` points counterclockwise from angle 0; the first point is not repeated.
Points circle(ContourPoint centre, double radius, int count) {
  Points points;
  for (int k = 0; k < count; ++k) {
    const double a = 2 * std::numbers::pi * k / count;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return points;
}

double distance(ContourPoint a, ContourPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

double length_of(std::span<const ContourPoint> points) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
  return length;
}

// A label's box as a reader sees it: the text and its margins along the angle, a font high.
struct LabelBox {
  double x, y, ux, uy, half_length, half_height;
};

LabelBox box_of(const ContourLabel& label) {
  const double a = label.angle * std::numbers::pi / 180;
  return {label.x, label.y, std::cos(a), std::sin(a), gap / 2, font / 2};
}

// Whether a point lies strictly inside a box.
bool within(const LabelBox& b, double x, double y) {
  const double along = (x - b.x) * b.ux + (y - b.y) * b.uy;
  const double across = -(x - b.x) * b.uy + (y - b.y) * b.ux;
  return std::fabs(along) < b.half_length && std::fabs(across) < b.half_height;
}

// Whether two boxes overlap, found by sampling each on a fine grid and looking for a sample
// inside the other (not the way the labeller finds it).
bool boxes_overlap(const LabelBox& a, const LabelBox& b) {
  for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}})
    for (int i = -40; i <= 40; ++i)
      for (int j = -20; j <= 20; ++j) {
        const double along = p.half_length * i / 40.0 * 0.999;
        const double across = p.half_height * j / 20.0 * 0.999;
        if (within(q, p.x + along * p.ux - across * p.uy, p.y + along * p.uy + across * p.ux))
          return true;
      }
  return false;
}

// Checks that every label keeps clear of the labels in `others`.
void expect_apart(const std::vector<ContourLabel>& labels,
                  const std::vector<ContourLabel>& others) {
  for (const ContourLabel& a : labels)
    for (const ContourLabel& b : others)
      EXPECT_FALSE(boxes_overlap(box_of(a), box_of(b)))
          << "labels at " << a.x << ' ' << a.y << " (" << a.angle << ") and " << b.x << ' ' << b.y
          << " (" << b.angle << ")";
}

void expect_point(ContourPoint got, ContourPoint want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-6) << what;
  EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

// A straight line of 80000 units through the middle of the graph, in one direction after
// another: labels every spacing from half a spacing on, the text upright.
struct DirectionCase {
  const char* name;
  double degrees;  ///< The direction the line runs in.
  double upright;  ///< The angle its labels read at.
};

const DirectionCase direction_cases[] = {
    {"Right", 0, 0},        {"Left", 180, 0},        {"Up", 90, 90},
    {"Down", -90, 90},      {"UpRight", 30, 30},     {"UpLeft", 150, -30},
    {"DownLeft", -150, 30}, {"DownRight", -30, -30}, {"SteepUpLeft", 120, -60},
};

class StraightLineLabels : public testing::TestWithParam<DirectionCase> {};

TEST_P(StraightLineLabels, SpacedFromHalfASpacingWithGapsUnderThem) {
  const DirectionCase& c = GetParam();
  const double ux = std::cos(c.degrees * std::numbers::pi / 180);
  const double uy = std::sin(c.degrees * std::numbers::pi / 180);
  const ContourPoint start{50000 - 40000 * ux, 50000 - 40000 * uy};
  const auto at = [&](double s) { return ContourPoint{start.x + ux * s, start.y + uy * s}; };
  // Points 2900 apart: no gap's end falls on one.
  const Points line = straight_line(start, c.degrees, 80000, 2900);
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, false, text_width, out);

  // Centres 10000, 30000, 50000 and 70000 along; 90000 would be past the end.
  const double centres[] = {10000, 30000, 50000, 70000};
  ASSERT_EQ(out.labels.size(), std::size(centres));
  for (std::size_t i = 0; i < std::size(centres); ++i) {
    expect_point({out.labels[i].x, out.labels[i].y}, at(centres[i]), "label centre");
    EXPECT_NEAR(out.labels[i].angle, c.upright, 1e-9);
  }

  // The pieces run from the start to the first gap, between the gaps, and from the last gap to
  // the end; inside, they keep the line's own points.
  EXPECT_FALSE(out.closed);
  ASSERT_EQ(out.piece_count(), std::size(centres) + 1);
  for (std::size_t i = 0; i < out.piece_count(); ++i) {
    const double from = i == 0 ? 0 : centres[i - 1] + gap / 2;
    const double to = i == std::size(centres) ? 80000 : centres[i] - gap / 2;
    const std::span<const ContourPoint> piece = out.piece(i);
    expect_point(piece.front(), at(from), "piece start");
    expect_point(piece.back(), at(to), "piece end");
    std::size_t inside = 0;
    for (const ContourPoint& p : line) {
      const double s = (p.x - start.x) * ux + (p.y - start.y) * uy;
      if (s > from + 1e-6 && s < to - 1e-6) ++inside;
    }
    EXPECT_EQ(piece.size(), inside + 2) << "piece " << i;
    for (std::size_t k = 1; k + 1 < piece.size(); ++k)
      EXPECT_EQ(piece[k], line[static_cast<std::size_t>(std::lround(
                              ((piece[k].x - start.x) * ux + (piece[k].y - start.y) * uy) / 2900))])
          << "piece " << i << " point " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, StraightLineLabels, testing::ValuesIn(direction_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// How many labels straight lines and circles get, by their size.
struct CountCase {
  const char* name;
  bool closed;
  double size;   ///< The length of an open line, the radius of a circle.
  double width;  ///< The text's width.
  std::size_t labels;
};

const CountCase count_cases[] = {
    // A straight open line gets one label in its middle when it is twice as long as the gap
    // under it (4336 for three digits), and as long as the stretch a label needs (a text of
    // 200 units: 1700).
    {"LineOfTwoGaps", false, 4350, 1668, 1},
    {"LineShorterThanTwoGaps", false, 4320, 1668, 0},
    {"LineOfAStretch", false, 1720, 200, 1},
    {"LineShorterThanAStretch", false, 1680, 200, 0},
    // As many labels as spacings fit, rounded to the nearest number.
    {"LineOfUnderOneAndAHalfSpacings", false, 29000, 1668, 1},
    {"LineOfOverOneAndAHalfSpacings", false, 31000, 1668, 2},
    // Circles: one smaller round than two texts gets none; one too tight for a text to lie
    // straight along none (the chords across a label's stretch of 3168 turn by 7/8 of 3168 /
    // radius, at most 30 degrees: radius 5294 at least); a wide one one a spacing or so along
    // its length.
    {"CircleRoundTwoTexts", true, 500, 1668, 0},
    {"TightCircle", true, 3000, 1668, 0},
    {"CircleJustTooTight", true, 5200, 1668, 0},
    {"CircleJustWideEnough", true, 5400, 1668, 2},
    {"WideCircle", true, 10000, 1668, 3},
};

class LabelCount : public testing::TestWithParam<CountCase> {};

TEST_P(LabelCount, FollowsTheLinesSize) {
  const CountCase& c = GetParam();
  const Points line = c.closed ? circle({50000, 50000}, c.size, 720)
                               : straight_line({20000, 50000}, 0, c.size, 700);
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, c.closed, c.width, out);
  EXPECT_EQ(out.labels.size(), c.labels);
  if (!c.closed && c.labels == 1 && c.size < spacing) {
    ASSERT_EQ(out.labels.size(), 1u);
    EXPECT_NEAR(out.labels[0].x, 20000 + c.size / 2, 1e-6) << "in the middle";
  }
  if (out.labels.empty()) {
    // The line whole, in one piece; a closed one back at its start, to be stroked closed.
    ASSERT_EQ(out.piece_count(), 1u);
    Points whole = line;
    if (c.closed) whole.push_back(line.front());
    EXPECT_EQ(Points(out.piece(0).begin(), out.piece(0).end()), whole);
    EXPECT_EQ(out.closed, c.closed);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelCount, testing::ValuesIn(count_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// A loop as long as a stadium: two straight sides `width` apart joined by half circles. The
// label's box, a font high, must not lie over the other side.
struct LoopCase {
  const char* name;
  double width;
  bool closed;  ///< Else the loop is open at one end: a hairpin.
  double step;  ///< Between the points of the straight sides.
  bool labelled;
};

// The box reaches half a font (500) from the line. Sides of one segment each cross many cells
// of the grid the segments are filed in.
const LoopCase loop_cases[] = {
    {"ThinLoop", 450, true, 1000, false},
    {"WideLoop", 550, true, 1000, true},
    {"ThinHairpin", 450, false, 1000, false},
    {"WideHairpin", 550, false, 1000, true},
    {"ThinLoopOfLongSegments", 450, true, 40000, false},
    {"ThinHairpinOfLongSegments", 450, false, 40000, false},
};

class ThinLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(ThinLoop, GetsNoLabelOverItsOtherSide) {
  const LoopCase& c = GetParam();
  const double r = c.width / 2;
  Points line = straight_line({30000, 50000 - r}, 0, 40000, c.step);
  for (int k = 1; k < 20; ++k) {
    const double a = -std::numbers::pi / 2 + std::numbers::pi * k / 20;
    line.push_back({70000 + r * std::cos(a), 50000 + r * std::sin(a)});
  }
  for (const ContourPoint& p : straight_line({70000, 50000 + r}, 180, 40000, c.step))
    line.push_back(p);
  if (c.closed) {
    line.pop_back();
    for (int k = 0; k < 20; ++k) {
      const double a = std::numbers::pi / 2 + std::numbers::pi * k / 20;
      line.push_back({30000 + r * std::cos(a), 50000 + r * std::sin(a)});
    }
  }
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, c.closed, text_width, out);
  EXPECT_EQ(!out.labels.empty(), c.labelled) << out.labels.size() << " labels";
}

INSTANTIATE_TEST_SUITE_P(Widths, ThinLoop, testing::ValuesIn(loop_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// Where a line is too curly for a label (a square wave of steps of 1000, shorter than a
// label's stretch), the label of its share moves to the nearest straight place, and the next
// label keeps three quarters of a share from it; on a closed line the last keeps that from the
// first, round the start.
Points square_wave(ContourPoint& at, int steps) {
  Points points;
  for (int k = 0; k < steps; ++k) {
    if (k % 4 == 0)
      at.y += 1000;
    else if (k % 4 == 2)
      at.y -= 1000;
    else
      at.x += 1000;
    points.push_back(at);
  }
  return points;
}

// The length along `line` up to the point of it nearest `p`.
double position_along(const Points& line, bool closed, ContourPoint p) {
  double best = HUGE_VAL, position = 0, length = 0;
  const std::size_t segments = closed ? line.size() : line.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const ContourPoint a = line[i], b = line[(i + 1) % line.size()];
    const double span = distance(a, b);
    const double t = std::clamp(
        ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (span * span), 0.0, 1.0);
    const double d = distance(p, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    if (d < best) {
      best = d;
      position = length + t * span;
    }
    length += span;
  }
  return position;
}

TEST(ContourLabels, LabelsKeepApartAlongTheLine) {
  for (const bool closed : {false, true}) {
    // Open: straight for 20000, a wave over 17000, straight to 80000 (four shares of 20000).
    // Closed: straight for 3400, a wave over 16000, straight for 8600, then up 2000, back
    // 20000 and down 2000 (52000 in all: three shares of 17333).
    ContourPoint at{20000, 50000};
    Points line{at};
    for (const ContourPoint& p : straight_line(at, 0, closed ? 3400 : 20000, 1000))
      if (!(p == at)) line.push_back(p);
    at = line.back();
    for (const ContourPoint& p : square_wave(at, closed ? 16 : 17)) line.push_back(p);
    const double rest = closed ? 8600 : 43000;
    for (const ContourPoint& p : straight_line(at, 0, rest, 1000))
      if (!(p == at)) line.push_back(p);
    if (closed) {
      line.push_back({line.back().x, line.back().y + 2000});
      for (const ContourPoint& p : straight_line(line.back(), 180, 20000, 1000))
        if (!(p == line.back())) line.push_back(p);
    }  // ending 2000 above the start, which is not repeated
    ContourLabeller labeller(graph, font, spacing);
    LabelledLine out;
    labeller.place(line, closed, text_width, out);
    Points loop = line;
    if (closed) loop.push_back(line.front());
    const double total = length_of(loop);
    const double share = total / std::round(total / spacing);
    ASSERT_GE(out.labels.size(), 3u) << (closed ? "closed" : "open");
    std::vector<double> along;
    for (const ContourLabel& label : out.labels)
      along.push_back(position_along(line, closed, {label.x, label.y}));
    for (std::size_t i = 1; i < along.size(); ++i)
      EXPECT_GE(along[i] - along[i - 1], 0.75 * share - 1e-6)
          << (closed ? "closed " : "open ") << i;
    if (closed) {
      EXPECT_GE(along.front() + total - along.back(), 0.75 * share - 1e-6) << "round";
    }
  }
}

TEST(ContourLabels, CirclePiecesRejoinRoundTheStart) {
  const double radius = 10000;
  const Points line = circle({50000, 50000}, radius, 720);
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, true, text_width, out);
  ASSERT_GE(out.labels.size(), 2u);
  ASSERT_EQ(out.piece_count(), out.labels.size());
  EXPECT_FALSE(out.closed);
  // Each piece ends a gap before the next begins, the last before the first, and between them
  // the pieces and gaps make up the whole circle; the start point is on a piece, not lost.
  const auto angle_of = [](ContourPoint p) { return std::atan2(p.y - 50000, p.x - 50000); };
  double drawn = 0;
  bool start_drawn = false;
  for (std::size_t i = 0; i < out.piece_count(); ++i) {
    const std::span<const ContourPoint> piece = out.piece(i);
    const std::span<const ContourPoint> next = out.piece((i + 1) % out.piece_count());
    double turned = angle_of(next.front()) - angle_of(piece.back());
    if (turned < 0) turned += 2 * std::numbers::pi;
    EXPECT_NEAR(turned * radius, gap, 1) << "gap after piece " << i;
    // The label lies in the gap, centred between its ends.
    const ContourLabel& label = out.labels[(i + 1) % out.labels.size()];
    EXPECT_NEAR(label.x, (piece.back().x + next.front().x) / 2, 1e-6) << "label " << i;
    EXPECT_NEAR(label.y, (piece.back().y + next.front().y) / 2, 1e-6) << "label " << i;
    drawn += length_of(piece);
    for (const ContourPoint& p : piece) start_drawn = start_drawn || p == line.front();
  }
  Points loop = line;
  loop.push_back(line.front());
  EXPECT_NEAR(drawn + static_cast<double>(out.labels.size()) * gap, length_of(loop), 1);
  EXPECT_TRUE(start_drawn);
}

// A line crossing the labelled one, at an angle: its label, which would lie on the first's,
// moves clear of it. Lines that run beside it closer than a label's height keep their labels
// clear too.
struct CrossingCase {
  const char* name;
  double degrees;  ///< The second line's direction.
  double offset;   ///< How far above the first label's centre it passes through.
};

const CrossingCase crossing_cases[] = {
    {"Across", 90, 0},          {"Diagonal", 45, 0},      {"Shallow", 10, 0},
    {"AlongsideAbove", 0, 300}, {"OnTop", 0, 0},          {"BackwardsAbove", 180, 700},
    {"AcrossBelow", 90, -300},  {"SteepAbove", 60, 1500}, {"DiagonalAbove", 45, 1200},
    {"SteepBelow", 70, -1300},
};

class CrossingLine : public testing::TestWithParam<CrossingCase> {};

TEST_P(CrossingLine, PutsNoLabelOverTheFirst) {
  const CrossingCase& c = GetParam();
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine first, second;
  labeller.place(straight_line({10000, 50000}, 0, 80000, 1000), false, text_width, first);
  ASSERT_EQ(first.labels.size(), 4u);
  // The second line is wanted first at its middle, 10000 along (it is 20000 long): right on
  // the first line's second label, at x 40000.
  const double ux = std::cos(c.degrees * std::numbers::pi / 180);
  const double uy = std::sin(c.degrees * std::numbers::pi / 180);
  const Points line =
      straight_line({40000 - 10000 * ux, 50000 + c.offset - 10000 * uy}, c.degrees, 20000, 500);
  labeller.place(line, false, text_width, second);
  ASSERT_EQ(second.labels.size(), 1u) << "a place clear of the first's labels exists";
  expect_apart(second.labels, first.labels);
  // It takes the nearest clear place: every place tried before it, a quarter font apart from
  // the middle outwards (the later one first), overlaps a label of the first line.
  const ContourLabel& got = second.labels[0];
  const double along = (got.x - line.front().x) * ux + (got.y - line.front().y) * uy;
  const double tried = std::round(std::fabs(along - 10000) / 250);
  const double upright =
      std::remainder(c.degrees, 180) == -90 ? 90 : std::remainder(c.degrees, 180);
  for (double k = 0; k <= tried; ++k)
    for (const double sign : {1.0, -1.0}) {
      if (k == 0 && sign < 0) continue;
      if (k == tried && !(sign > 0 && along < 10000)) continue;  // it, or tried after it
      const double s = 10000 + sign * k * 250;
      const ContourLabel nearer{line.front().x + s * ux, line.front().y + s * uy, upright};
      bool blocked = false;
      for (const ContourLabel& other : first.labels)
        blocked = blocked || boxes_overlap(box_of(nearer), box_of(other));
      EXPECT_TRUE(blocked) << "a clear place " << s << " along, nearer than " << along;
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, CrossingLine, testing::ValuesIn(crossing_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// Lines near the graph's edges: a label's box, half a font high, stays wholly inside.
struct EdgeCase {
  const char* name;
  ContourPoint start;
  double degrees;
  bool labelled;
};

const EdgeCase edge_cases[] = {
    {"BelowHalfAFontFromTheBottom", {10000, 499}, 0, false},
    {"HalfAFontFromTheBottom", {10000, 500}, 0, true},
    {"BelowHalfAFontFromTheTop", {10000, 99501}, 0, false},
    {"BelowHalfAFontFromTheLeft", {499, 10000}, 90, false},
    {"HalfAFontFromTheRight", {99500, 10000}, 90, true},
    {"BelowHalfAFontFromTheRight", {99501, 10000}, 90, false},
    // Half a font off the bottom edge, upwards at 45 degrees: a level box's corner would poke
    // out below; the labels lie further in.
    {"DiagonalFromTheBottom", {2000, 500}, 45, true},
};

class GraphEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(GraphEdge, KeepsLabelsInside) {
  const EdgeCase& c = GetParam();
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(straight_line(c.start, c.degrees, 60000, 1000), false, text_width, out);
  EXPECT_EQ(!out.labels.empty(), c.labelled);
  for (const ContourLabel& label : out.labels) {
    const LabelBox b = box_of(label);
    for (const double i : {-1, 1})
      for (const double j : {-1, 1}) {
        const double x = b.x + i * b.half_length * b.ux - j * b.half_height * b.uy;
        const double y = b.y + i * b.half_length * b.uy + j * b.half_height * b.ux;
        EXPECT_TRUE(x >= graph.x0 - 1e-6 && x <= graph.x1 + 1e-6 && y >= graph.y0 - 1e-6 &&
                    y <= graph.y1 + 1e-6)
            << "corner " << x << ' ' << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, GraphEdge, testing::ValuesIn(edge_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// Teeth of `wavelength` (along x) and `amplitude` (up and down from y) from x `from` to `to`,
// the first rising from y as steeply as the others.
Points teeth(double from, double to, double y, double wavelength, double amplitude) {
  Points points;
  int k = 1;
  for (double x = from + wavelength / 4; x < to; x += wavelength / 2, ++k)
    points.push_back({x, y + (k % 2 == 1 ? amplitude : -amplitude)});
  return points;
}

// A line straight from x 10000 to 40000, zigzagging from there to 60000 and straight again to
// 90000: labels on the straight parts only, none over the zigzag.
struct ZigzagCase {
  const char* name;
  double wavelength;
  double amplitude;
};

// Whole wavelengths from 40000 to 60000, so that the teeth meet the straight parts as steeply
// as each other; every turn is at least 70 degrees.
const ZigzagCase zigzag_cases[] = {
    {"Coarse", 2000, 1000},
    {"Fine", 800, 150},
    {"Shallow", 4000, 700},
};

class Zigzag : public testing::TestWithParam<ZigzagCase> {};

TEST_P(Zigzag, GetsNoLabelInTheZigzag) {
  const ZigzagCase& c = GetParam();
  Points line = straight_line({10000, 50000}, 0, 30000, 1000);
  for (const ContourPoint& p : teeth(40000, 60000, 50000, c.wavelength, c.amplitude))
    line.push_back(p);
  for (const ContourPoint& p : straight_line({60000, 50000}, 0, 30000, 1000)) line.push_back(p);
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, false, text_width, out);
  EXPECT_GE(out.labels.size(), 2u) << "the straight parts are labelled";
  for (const ContourLabel& label : out.labels)
    EXPECT_TRUE(label.x + gap / 2 <= 40000 || label.x - gap / 2 >= 60000) << "label at " << label.x;
}

INSTANTIATE_TEST_SUITE_P(Teeth, Zigzag, testing::ValuesIn(zigzag_cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ContourLabels, TeethInStepWithTheTurningsChordsGetNone) {
  // Teeth as long along the line as the chords along which the turning is measured (a label's
  // stretch of 3168 over 8): the chords all lie alike on the teeth and do not turn, but the
  // line is far longer than its chord.
  const double chord = stretch / 8, amplitude = 50;
  const double wavelength = 2 * std::sqrt(chord * chord / 4 - 4 * amplitude * amplitude);
  Points line{{10000 - wavelength / 4, 50000 - amplitude}};
  for (const ContourPoint& p : teeth(10000, 90000, 50000, wavelength, amplitude)) line.push_back(p);
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, false, text_width, out);
  EXPECT_TRUE(out.labels.empty());
}

TEST(ContourLabels, GapsFollowTheLineRoundABend) {
  // Along an arc of radius 20000 (gently curved: a label lies on it), the gap is the text and
  // its margins measured along the arc, not straight across.
  const double radius = 20000;
  Points line;
  for (int k = 0; k <= 400; ++k) {
    const double a = std::numbers::pi * (0.25 + 0.5 * k / 400.0);
    line.push_back({50000 + radius * std::cos(a), 30000 + radius * std::sin(a)});
  }
  ContourLabeller labeller(graph, font, spacing);
  LabelledLine out;
  labeller.place(line, false, text_width, out);
  ASSERT_EQ(out.labels.size(), 2u);
  double drawn = 0;
  for (std::size_t i = 0; i < out.piece_count(); ++i) drawn += length_of(out.piece(i));
  EXPECT_NEAR(length_of(line) - drawn, 2 * gap, 0.01);
  // The text reads along the chord of its gap: running leftwards, so turned by 180 degrees.
  const ContourPoint a = out.piece(0).back(), b = out.piece(1).front();
  const double chord = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
  EXPECT_NEAR(out.labels[0].angle, chord - 180, 1e-9);
}

// The document text of a label, and the procedure as Ghostscript draws it.
struct LabelTextCase {
  ContourLabel label;
  const char* text;
  const char* written;
};

TEST(ContourLabelText, WholeUnitsAndTenthsOfADegree) {
  const LabelTextCase cases[] = {
      {{20000.4, 30000.6, 30}, "100", "20000 30001 30 (100) qxcl\n"},
      {{1.5, -2.5, -30.04}, "-0.5", "2 -3 -30 (-0.5) qxcl\n"},
      {{0, 0, 89.96}, "1e+06", "0 0 90 (1e+06) qxcl\n"},
      {{0, 0, -0.04}, "2", "0 0 0 (2) qxcl\n"},
      {{7, 8, 12.345}, "a(b", "7 8 12.3 (a\\(b) qxcl\n"},
  };
  for (const LabelTextCase& c : cases) {
    test::DocumentCapture document;
    write_contour_label(document.writer(), c.label, c.text);
    EXPECT_EQ(document.text(), c.written);
  }
}

class ContourLabelDrawing : public test::RenderingTest {};

TEST_F(ContourLabelDrawing, TextIsCentredAndTurned) {
  // "100" at 20 bp: about 33 bp wide and 14 bp high; its ink centred on the label's place.
  struct Case {
    double angle;
    double width, height;  ///< Of the ink's box, in bp, roughly.
  };
  for (const Case c : {Case{0, 32, 14.5}, Case{90, 14.5, 32}, Case{-90 + 1e-9, 14.5, 32}}) {
    test::DocumentCapture document;
    DocumentWriter& out = document.writer();
    out << "%!PS\n/B {bind def} def\n/ScaleFont {1 mul scalefont}B\n0.01 0.01 scale\n";
    write_contour_label_procedure(out, 2000);
    write_contour_label(out, {30000, 40000, c.angle}, "100");
    out << "showpage\n";
    const std::string name = write("label.ps", document.text());
    const test::Box ink = test::ink_box(name);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2, 300, 0.8) << c.angle;
    EXPECT_NEAR((ink.y0 + ink.y1) / 2, 400, 0.8) << c.angle;
    EXPECT_NEAR(ink.x1 - ink.x0, c.width, 2) << c.angle;
    EXPECT_NEAR(ink.y1 - ink.y0, c.height, 2) << c.angle;
  }
}

}  // namespace
}  // namespace quorix
