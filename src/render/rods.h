// The truncation-rod form of the map: every point of a scan becomes a thick segment.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

#include "render/map.h"
#include "util/number_format.h"

namespace quorix {

struct RodScan;

/// Where a rod lies in page units: its start and its extent along the scan.
struct RodSpan {
  long long x;
  long long y;
  long long dx;
  long long dy;
};

/// The rod of point `a`, the `i`-th of `n`: from the midpoint with its predecessor `before` to
/// the midpoint with its successor `after` (the first and the last rod reach as far beyond their
/// point as to the midpoint on the other side). Halves are integer divisions rounding toward
/// zero; sums and differences of two 32-bit coordinates need 64 bits.
inline RodSpan rod_span(PagePoint before, PagePoint a, PagePoint after, std::size_t i,
                        std::size_t n) {
  RodSpan rod;
  if (i == 0) {
    rod.x = a.x + (static_cast<long long>(a.x) - before.x) / 2;
    rod.y = a.y + (static_cast<long long>(a.y) - before.y) / 2;
  } else {
    rod.x = (static_cast<long long>(a.x) + before.x) / 2;
    rod.y = (static_cast<long long>(a.y) + before.y) / 2;
  }
  if (i + 1 < n) {
    rod.dx = (static_cast<long long>(after.x) + a.x) / 2 - rod.x;
    rod.dy = (static_cast<long long>(after.y) + a.y) / 2 - rod.y;
  } else {
    rod.dx = 2 * (a.x - rod.x);
    rod.dy = 2 * (a.y - rod.y);
  }
  return rod;
}

/// The distance from a rod's point `a` to the point `k` of the same index in the neighbouring
/// scan, in whole page units: the rod's width follows it.
inline long long rod_distance(PagePoint a, PagePoint k) {
  const double dx = static_cast<double>(static_cast<long long>(a.x) - k.x);
  const double dy = static_cast<double>(static_cast<long long>(a.y) - k.y);
  return trunc_to_int(std::sqrt(dx * dx + dy * dy));
}

/// Truncation rods: each point of a scan is drawn as a segment from the midpoint with its
/// predecessor to the midpoint with its successor, stroked in the colour of its own z; its width
/// follows the distance to the point of the same index in the neighbouring scan.
class RodMap : public MapWriter {
 public:
  RodMap(const MapStyle& style, const Layout& layout, ColorMapping& colors, DocumentWriter& out,
         Reporter& reporter)
      : MapWriter(style, layout, colors, out, reporter) {}

  /// Draws the previous scan, with the current scan as the neighbour that sets the widths.
  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;

  /// Draws the current scan, which no strip has drawn, with the previous scan as the neighbour.
  void draw_after_stop(const ScanView& previous, const ScanView& current) override;

 protected:
  void write_line_width() override;

 private:
  bool draw_scan(const RodScan& s, const RodScan& t);

  /// The distance whose width was written last; absent until the first width is written.
  std::optional<long long> last_distance_;
};

}  // namespace quorix
