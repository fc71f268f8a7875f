// Cells centred on the points: every point of a scan is the centre of a cell that reaches halfway
// to its neighbours along the scan and across to the scans before and after it, coloured by the
// point's own z. A scan's cells need the scans on both sides, so three scans are held.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "config/config.h"
#include "render/color_map.h"
#include "render/layout.h"
#include "render/map.h"
#include "render/relief_shading.h"
#include "util/scan_view.h"

namespace quorix {

/// The corners of a cell in data units, in the order of a `Quadrangle`'s A, B, D, E: toward the
/// scan before at the point's lower side, toward the scan after at it, toward the scan after at
/// its upper side, toward the scan before at it ("lower" and "upper" along the scan).
struct CellCorners {
  std::array<double, 4> x;
  std::array<double, 4> y;
};

/// The cells of one scan. Along the scan a cell reaches halfway to the neighbouring points; the
/// outermost cells reach as far outward as inward. Across, a cell reaches halfway to the point
/// paired with it in the scan before and in the scan after (paired as the strips pair them);
/// where one of them is missing, as far outward as inward; where both are, as far as the nearest
/// point of the scan that has one. Neighbouring cells compute their shared corners from the same
/// numbers in the same order, so they meet without a gap.
class CellGeometry {
 public:
  /// Works out the cells of `scan` with the neighbour scans `before` and `after` (null: none; one
  /// of them must be given). False when the scan has fewer than two points: a row of cells takes
  /// its widths from the steps along the scan.
  bool place(const ScanView* before, const ScanView& scan, const ScanView* after,
             ScanAlignment alignment);

  /// The corners of the cell around point `i` of the scan placed last; a coordinate that is not
  /// a finite number (from a point without one) makes a corner that is not either.
  CellCorners corners(std::size_t i) const;

  /// Whether point `i`, a neighbour along its scan or a point paired with it lies inside the x
  /// and y ranges: a cell that reaches no such point is left out, as a quadrangle of four points
  /// outside the ranges is.
  bool near_range(std::size_t i) const { return near_[i] != 0; }

 private:
  std::size_t count_ = 0;
  /// The edge points of each cell toward the scan before (low) and after (high).
  std::vector<double> low_x_, low_y_, high_x_, high_y_;
  std::vector<unsigned char> near_;
};

/// A copy of a scan's arrays, held while the next scans are read.
class HeldScan {
 public:
  void assign(const ScanView& scan);
  ScanView view() const {
    return {x_.data(), y_.data(), z_.data(), in_range_.data(), count_};
  }

 private:
  std::vector<double> x_, y_, z_;
  std::vector<unsigned char> in_range_;
  std::size_t count_ = 0;
};

/// The scans the cells of a run need while the run hands its scans over in pairs: the cells of a
/// scan are due when the scan after it arrives, those of the run's last scan when the run ends.
/// A run of one scan has no cells. `Cells` is called as `cells(before, scan, after)` (before and
/// after may be null) and returns whether it drew anything.
class CellScans {
 public:
  /// A run begins with `first`. The last scan of a run before must have been taken (`last`).
  void start_run(const ScanView& first) {
    last_.assign(first);
    holding_ = true;
    have_before_ = false;
  }

  /// The strip between `previous` and `current` of a run: the cells of `previous` are due.
  template <typename Cells>
  bool strip(const ScanView& previous, const ScanView& current, Cells cells) {
    const ScanView before = before_.view();
    const bool drawn = cells(have_before_ ? &before : nullptr, previous, &current);
    std::swap(before_, last_);  // the copy of `previous` becomes the scan before
    last_.assign(current);
    have_before_ = true;
    holding_ = true;
    return drawn;
  }

  /// The run has ended: the cells of its last scan are due, if it had a scan before it.
  template <typename Cells>
  bool last(Cells cells) {
    if (!holding_) return false;
    holding_ = false;
    if (!have_before_) return false;
    const ScanView before = before_.view();
    return cells(&before, last_.view(), nullptr);
  }

 private:
  HeldScan before_;  ///< The scan before the last one.
  HeldScan last_;    ///< The last scan handed over.
  bool have_before_ = false;
  bool holding_ = false;  ///< `last_` holds a scan whose cells are not drawn.
};

/// Hands each cell of `scan` to `write` as a quadrangle in page units with its gray value (none:
/// the missing colour) and the intensity of the light on it (0.5 without relief shading: the
/// point's gradient from the scans before and after lit by the colours' light); a cell with a
/// missing z is left out when the layout has no missing colour, as is one whose corners have no
/// place on the page. Stops when `write` returns false. Returns whether a cell was handed over.
template <typename Write>
bool write_point_cells(CellGeometry& geometry, const ScanView* before, const ScanView& scan,
                       const ScanView* after, ScanAlignment alignment, const Layout& layout,
                       ColorMapping& colors, Write write) {
  if (!geometry.place(before, scan, after, alignment)) return false;
  bool drawn = false;
  const ReliefLighting* const lighting = colors.lighting();
  for (std::size_t i = 0; i < scan.count; ++i) {
    if (!geometry.near_range(i)) continue;
    const bool missing = std::isnan(scan.z[i]);
    if (missing && !layout.missing_color) continue;
    const CellCorners c = geometry.corners(i);
    const PagePoint a = map_point(layout, c.x[0], c.y[0]), b = map_point(layout, c.x[1], c.y[1]);
    const PagePoint d = map_point(layout, c.x[2], c.y[2]), e = map_point(layout, c.x[3], c.y[3]);
    if (!(a.on_page && b.on_page && d.on_page && e.on_page)) continue;
    const std::optional<double> gray =
        missing ? std::nullopt : std::optional<double>(colors.gray_of_z(scan.z[i]));
    const double light = lighting != nullptr && !missing
                             ? lighting->intensity(point_gradient(before, scan, after, i, alignment))
                             : 0.5;
    const auto side = [](int to, int from) { return static_cast<long long>(to) - from; };
    drawn = true;
    if (!write(Quadrangle{a.x, a.y, side(b.x, a.x), side(b.y, a.y), side(d.x, b.x),
                          side(d.y, b.y), side(e.x, d.x), side(e.y, d.y)},
               gray, light))
      break;
  }
  return drawn;
}

}  // namespace quorix
