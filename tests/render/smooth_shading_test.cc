// The bilinear cell of smooth shading: a point's gray value is found from its place in the
// quadrangle, whatever the quadrangle's shape.
#include "render/smooth_shading.h"

#include <gtest/gtest.h>

#include <array>

namespace quorix {
namespace {

// A quadrangle A, B, D, E (A and E on one scan, B and D on the next).
struct CellCase {
  const char* name;
  std::array<PixelPoint, 4> corners;
};

const CellCase cell_cases[] = {
    {"upright rectangle", {{{0, 0}, {0, 20}, {30, 20}, {30, 0}}}},
    {"rectangle, scans along y", {{{0, 0}, {20, 0}, {20, 30}, {0, 30}}}},
    {"parallelogram", {{{0, 0}, {5, 20}, {35, 20}, {30, 0}}}},
    {"trapezium", {{{0, 0}, {10, 20}, {20, 20}, {30, 0}}}},
    {"twisted convex", {{{0, 0}, {-4, 25}, {40, 31}, {28, -3}}}},
    {"turned the other way", {{{30, 0}, {30, 20}, {0, 22}, {2, 1}}}},
    {"thin sliver", {{{0, 0}, {0.5, 40}, {1.6, 40}, {1, 0}}}},
};

class BilinearCellTest : public testing::TestWithParam<CellCase> {};

// The point at (u, v) of the quadrangle takes the corners' grays blended at (u, v).
TEST_P(BilinearCellTest, GivesTheBlendAtEachPlace) {
  const auto& [a, b, d, e] = GetParam().corners;
  const std::array<double, 4> grays{0.1, 0.9, 0.35, 0.6};  // at A, B, D, E
  const BilinearCell cell(GetParam().corners, grays);
  for (const double u : {0.0, 0.1, 0.5, 0.77, 1.0})
    for (const double v : {0.0, 0.3, 0.5, 0.9, 1.0}) {
      const auto blend = [u, v](double pa, double pb, double pd, double pe) {
        return (1 - u) * (1 - v) * pa + u * (1 - v) * pe + u * v * pd + (1 - u) * v * pb;
      };
      const double x = blend(a.x, b.x, d.x, e.x), y = blend(a.y, b.y, d.y, e.y);
      EXPECT_NEAR(cell.gray_at(x, y), blend(0.1, 0.9, 0.35, 0.6), 1e-9)
          << GetParam().name << " at u " << u << ", v " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BilinearCellTest, testing::ValuesIn(cell_cases));

}  // namespace
}  // namespace quorix
