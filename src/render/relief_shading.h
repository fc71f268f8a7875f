// Relief shading (--shade): the slope of the data under each cell or point, the light it catches
// from a given direction, and the colour that light makes of the cell's own colour.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "config/config.h"
#include "render/layout.h"
#include "util/scan_view.h"

namespace quorix {

/// The gradient of z (dz/dx, dz/dy) in data units.
struct Gradient {
  double x = 0;
  double y = 0;
};

/// The gradient of a plane through a point that rises by `first_dz` along the step
/// (`first_dx`, `first_dy`) and by `second_dz` along (`second_dx`, `second_dy`): the 2x2 system of
/// the two steps solved, so that any two steps that are not parallel serve (irregular grids).
/// None when the steps are (nearly) parallel or a number is not finite.
std::optional<Gradient> solve_gradient(double first_dx, double first_dy, double first_dz,
                                       double second_dx, double second_dy, double second_dz);

/// The gradient of the quadrangle with the corners A = P[i], E = P[i + 1] on the earlier scan and
/// B = C[j], D = C[j + 1] on the later one: the mean of its two sides along the scans against the
/// mean of its two sides across them, the slope at its centre. None when a corner lacks its z or
/// its place.
std::optional<Gradient> cell_gradient(const ScanView& prev, std::size_t i, const ScanView& cur,
                                      std::size_t j);

/// The gradient at point `i` of `scan` from its neighbours along the scan and the points paired
/// with it (as the strips pair them) in the scans `before` and `after` (null: none): centred
/// differences, one-sided at an edge or where a neighbour lacks its z. None when no step along or
/// no step across is left.
std::optional<Gradient> point_gradient(const ScanView* before, const ScanView& scan,
                                       const ScanView* after, std::size_t i,
                                       ScanAlignment alignment);

/// The sums of the squared gradients of the data, in data units, from which the typical slope on
/// the page is found once the layout is known.
struct SlopeSums {
  double xx = 0;  ///< Sum of (dz/dx)^2.
  double yy = 0;  ///< Sum of (dz/dy)^2.
  double xy = 0;  ///< Sum of dz/dx dz/dy.
  std::uint64_t count = 0;

  /// Adds a gradient; one that is not finite is left out.
  void add(const Gradient& g);
};

/// The intensity (0..1) of a hillshade value `hillshade` (the cosine of the angle between the
/// surface's normal and the light, at least 0) under a light at elevation `sin_elevation` (its
/// sine): 0 stays 0, flat ground (the sine itself) gives 0.5 and 1 stays 1, linearly in between.
inline double light_intensity(double hillshade, double sin_elevation) {
  const double h = std::clamp(hillshade, 0.0, 1.0);
  if (h <= sin_elevation) return sin_elevation > 0 ? 0.5 * h / sin_elevation : 0.5;
  return 0.5 + 0.5 * (h - sin_elevation) / (1 - sin_elevation);
}

/// A colour component (0..1) under the intensity `intensity` (0..1) as a soft light blends it:
/// 2 i c + (1 - 2 i) c^2. An intensity of 0.5 keeps the colour.
inline double soft_light(double component, double intensity) {
  return 2 * intensity * component + (1 - 2 * intensity) * component * component;
}

/// The light of a map: its direction on the page, and the vertical exaggeration that makes a
/// typical slope of the data one of 45 degrees.
class ReliefLighting {
 public:
  /// The light `light` over data whose gradients summed to `sums`, drawn with `layout`.
  ReliefLighting(const ReliefLight& light, const SlopeSums& sums, const Layout& layout);

  /// The intensity of a cell or point with the data gradient `gradient`; 0.5 (the colour kept)
  /// for none.
  double intensity(const std::optional<Gradient>& gradient) const {
    if (!gradient) return 0.5;
    // The surface's normal is (-p, -q, 1) for the exaggerated page slopes p and q.
    const double p = gradient->x * x_factor_, q = gradient->y * y_factor_;
    const double length = std::sqrt(p * p + q * q + 1);
    if (!std::isfinite(length)) return 0.5;
    const double hillshade = (-p * light_[0] - q * light_[1] + light_[2]) / length;
    return light_intensity(std::max(0.0, hillshade), light_[2]);
  }

  /// The vertical exaggeration: one over the root mean square slope on the page.
  double exaggeration() const { return exaggeration_; }

 private:
  std::array<double, 3> light_{};  ///< Toward the light: page x, page y, up.
  double x_factor_ = 0;            ///< Data gradient x to the exaggerated page gradient.
  double y_factor_ = 0;
  double exaggeration_ = 1;
};

}  // namespace quorix
