// Relief shading: gradients of the data, the light they catch and the soft-light blend.
#include "render/relief_shading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/map.h"

namespace quorix {
namespace {

// A step from one point to another.
struct Step {
  double x, y, z;
};

// The step from point a of `from` to point b of `to`, or none when either lacks its z or place.
std::optional<Step> step_between(const ScanView& from, std::size_t a, const ScanView& to,
                                 std::size_t b) {
  const Step s{to.x[b] - from.x[a], to.y[b] - from.y[a], to.z[b] - from.z[a]};
  if (!(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z))) return std::nullopt;
  return s;
}

// A centred step from the two one-sided ones (`low` toward the point, `high` away from it), or
// the one there is.
std::optional<Step> centred(const std::optional<Step>& low, const std::optional<Step>& high) {
  if (low && high) return Step{low->x + high->x, low->y + high->y, low->z + high->z};
  return low ? low : high;
}

}  // namespace

std::optional<Gradient> solve_gradient(double ax, double ay, double az, double bx, double by,
                                       double bz) {
  const double det = ax * by - ay * bx;
  const double size = (std::abs(ax) + std::abs(ay)) * (std::abs(bx) + std::abs(by));
  if (!(std::abs(det) > 1e-9 * size)) return std::nullopt;  // parallel, empty or not finite
  const Gradient g{(az * by - ay * bz) / det, (ax * bz - az * bx) / det};
  if (!(std::isfinite(g.x) && std::isfinite(g.y))) return std::nullopt;
  return g;
}

std::optional<Gradient> cell_gradient(const ScanView& prev, std::size_t i, const ScanView& cur,
                                      std::size_t j) {
  // Along: (E - A) + (D - B); across: (B - A) + (D - E). Halving both would not change the slope.
  const double ax = prev.x[i], ay = prev.y[i], az = prev.z[i];
  const double ex = prev.x[i + 1], ey = prev.y[i + 1], ez = prev.z[i + 1];
  const double bx = cur.x[j], by = cur.y[j], bz = cur.z[j];
  const double dx = cur.x[j + 1], dy = cur.y[j + 1], dz = cur.z[j + 1];
  return solve_gradient(ex - ax + dx - bx, ey - ay + dy - by, ez - az + dz - bz,
                        bx - ax + dx - ex, by - ay + dy - ey, bz - az + dz - ez);
}

std::optional<Gradient> point_gradient(const ScanView* before, const ScanView& scan,
                                       const ScanView* after, std::size_t i,
                                       ScanAlignment alignment) {
  const std::size_t n = scan.count;
  const std::optional<Step> along =
      centred(i > 0 ? step_between(scan, i - 1, scan, i) : std::nullopt,
              i + 1 < n ? step_between(scan, i, scan, i + 1) : std::nullopt);
  if (!along) return std::nullopt;
  // The pairing of the strips: align_scans(earlier count, later count).
  std::optional<Step> low, high;
  if (before != nullptr) {
    std::size_t theirs = 0, own = 0;
    align_scans(alignment, before->count, n, theirs, own);
    if (const std::optional<std::size_t> k = paired_point(i, own, theirs, before->count))
      low = step_between(*before, *k, scan, i);
  }
  if (after != nullptr) {
    std::size_t own = 0, theirs = 0;
    align_scans(alignment, n, after->count, own, theirs);
    if (const std::optional<std::size_t> k = paired_point(i, own, theirs, after->count))
      high = step_between(scan, i, *after, *k);
  }
  const std::optional<Step> across = centred(low, high);
  if (!across) return std::nullopt;
  return solve_gradient(along->x, along->y, along->z, across->x, across->y, across->z);
}

void SlopeSums::add(const Gradient& g) {
  const double xx_term = g.x * g.x, yy_term = g.y * g.y;
  if (!(std::isfinite(xx_term) && std::isfinite(yy_term))) return;
  xx += xx_term;
  yy += yy_term;
  xy += g.x * g.y;
  ++count;
}

ReliefLighting::ReliefLighting(const ReliefLight& light, const SlopeSums& sums,
                               const Layout& layout) {
  constexpr double degree = std::numbers::pi / 180;
  const double azimuth = light.azimuth * degree, elevation = light.elevation * degree;
  // The azimuth turns clockwise from the top of the graph: 0 toward page y, 90 toward page x.
  light_ = {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth),
            std::sin(elevation)};
  if (light.elevation == 90) light_ = {0, 0, 1};
  // Page gradient = data gradient / scale. The mean square slope on the page of the data's
  // gradients; its root is lit as a slope of 45 degrees.
  if (sums.count > 0 && layout.x_scale != 0 && layout.y_scale != 0) {
    const double mean_square =
        (sums.xx / (layout.x_scale * layout.x_scale) + sums.yy / (layout.y_scale * layout.y_scale)) /
        static_cast<double>(sums.count);
    if (mean_square > 0 && std::isfinite(mean_square)) exaggeration_ = 1 / std::sqrt(mean_square);
  }
  x_factor_ = layout.x_scale != 0 ? exaggeration_ / layout.x_scale : 0;
  y_factor_ = layout.y_scale != 0 ? exaggeration_ / layout.y_scale : 0;
}


}  // namespace quorix
