// Cells centred on the points: their corners from a scan and its neighbours, and the scans held.
#include "render/point_cells.h"

#include <algorithm>

namespace quorix {
namespace {

// The corner between edge points k - 1 and k of an edge line of n points (k from 0 to n): the
// middle of the two, or beyond an end as far outward as the middle lies inward.
double along(const std::vector<double>& edge, std::size_t k, std::size_t n) {
  if (k == 0) return edge[0] + (edge[0] - edge[1]) * 0.5;
  if (k == n) return edge[n - 1] + (edge[n - 1] - edge[n - 2]) * 0.5;
  return (edge[k - 1] + edge[k]) * 0.5;
}

}  // namespace

bool CellGeometry::place(const ScanView* before, const ScanView& scan, const ScanView* after,
                         ScanAlignment alignment) {
  const std::size_t n = scan.count;
  count_ = 0;
  if (n < 2 || (before == nullptr && after == nullptr)) return false;
  if (low_x_.size() < n) {
    low_x_.resize(n);
    low_y_.resize(n);
    high_x_.resize(n);
    high_y_.resize(n);
    near_.resize(n);
  }
  // The pairing of the strips: align_scans(earlier count, later count).
  std::size_t before_own = 0, before_theirs = 0, after_own = 0, after_theirs = 0;
  if (before != nullptr) align_scans(alignment, before->count, n, before_theirs, before_own);
  if (after != nullptr) align_scans(alignment, n, after->count, after_own, after_theirs);

  // The points with a partner on either side form one stretch [first, last], since both
  // pairings are anchored alike.
  std::size_t first = n, last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double px = scan.x[i], py = scan.y[i];
    const std::optional<std::size_t> b =
        before ? paired_point(i, before_own, before_theirs, before->count) : std::nullopt;
    const std::optional<std::size_t> a =
        after ? paired_point(i, after_own, after_theirs, after->count) : std::nullopt;
    bool near = scan.in_range[i] || (i > 0 && scan.in_range[i - 1]) ||
                (i + 1 < n && scan.in_range[i + 1]);
    // The edge shared with the scan before or after is the middle of the two points, summed
    // earlier scan first: the neighbour's cell computes the very same numbers.
    if (b) {
      low_x_[i] = (before->x[*b] + px) * 0.5;
      low_y_[i] = (before->y[*b] + py) * 0.5;
      near = near || before->in_range[*b];
    }
    if (a) {
      high_x_[i] = (px + after->x[*a]) * 0.5;
      high_y_[i] = (py + after->y[*a]) * 0.5;
      near = near || after->in_range[*a];
    }
    if (b && !a) {
      high_x_[i] = px + (px - before->x[*b]) * 0.5;
      high_y_[i] = py + (py - before->y[*b]) * 0.5;
    } else if (a && !b) {
      low_x_[i] = px + (px - after->x[*a]) * 0.5;
      low_y_[i] = py + (py - after->y[*a]) * 0.5;
    }
    if (a || b) {
      first = std::min(first, i);
      last = i;
    }
    near_[i] = near;
  }
  if (first > last) return false;  // no pairing at all: the run pairs at least two points
  // Points beyond the stretch take the reach across of its nearest end.
  const auto borrow = [&](std::size_t i, std::size_t from) {
    low_x_[i] = scan.x[i] + (low_x_[from] - scan.x[from]);
    low_y_[i] = scan.y[i] + (low_y_[from] - scan.y[from]);
    high_x_[i] = scan.x[i] + (high_x_[from] - scan.x[from]);
    high_y_[i] = scan.y[i] + (high_y_[from] - scan.y[from]);
  };
  for (std::size_t i = 0; i < first; ++i) borrow(i, first);
  for (std::size_t i = last + 1; i < n; ++i) borrow(i, last);
  count_ = n;
  return true;
}

CellCorners CellGeometry::corners(std::size_t i) const {
  const std::size_t n = count_;
  return {{along(low_x_, i, n), along(high_x_, i, n), along(high_x_, i + 1, n),
           along(low_x_, i + 1, n)},
          {along(low_y_, i, n), along(high_y_, i, n), along(high_y_, i + 1, n),
           along(low_y_, i + 1, n)}};
}

void HeldScan::assign(const ScanView& scan) {
  const std::size_t n = scan.count;
  if (x_.size() < n) {
    x_.resize(n);
    y_.resize(n);
    z_.resize(n);
    in_range_.resize(n);
  }
  std::copy_n(scan.x, n, x_.begin());
  std::copy_n(scan.y, n, y_.begin());
  std::copy_n(scan.z, n, z_.begin());
  std::copy_n(scan.in_range, n, in_range_.begin());
  count_ = n;
}

}  // namespace quorix
