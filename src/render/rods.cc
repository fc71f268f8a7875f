// Truncation rods: each point of a scan is drawn as a segment from the midpoint with its
// predecessor to the midpoint with its successor, stroked in the colour of its own z.
#include "render/rods.h"

#include <cmath>
#include <vector>

#include "render/color_map.h"
#include "render/document_writer.h"

namespace quorix {

// A scan as the rods see it.
struct RodScan {
  const ScanView& scan;
  const Layout& layout;
  const PagePoint* page;  ///< The scan's page points when they are at hand, else nullptr.

  PagePoint at(std::size_t i) const {
    return page != nullptr ? page[i] : map_point(layout, scan.x[i], scan.y[i]);
  }
};

namespace {

// Longest rod line: four integers and the operators between them.
constexpr std::size_t rod_line_room = 4 * max_integer_chars + 8;

}  // namespace

// Draws scan `rs` with `rt` as the neighbour whose points of the same index set the widths.
bool RodMap::draw_scan(const RodScan& rs, const RodScan& rt) {
  const ScanView& s = rs.scan;
  const double w = style_.rod_width;
  const std::size_t n = s.count;
  bool drawn = false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool wanted =
        s.in_range[i] || (i + 1 < n && s.in_range[i + 1]) || (i > 0 && s.in_range[i - 1]);
    if (!wanted) continue;

    // The rod runs from the midpoint with the point before (half a step before the first point)
    // to the midpoint with the point after; it needs those points to have a place on the page.
    const PagePoint a = rs.at(i);
    const PagePoint before = rs.at(i == 0 ? 1 : i - 1);
    const PagePoint after = i + 1 < n ? rs.at(i + 1) : a;
    if (!(a.on_page && before.on_page && after.on_page)) continue;
    // A missing z: the rod takes the missing colour, or without one the background shows
    // through.
    const bool missing = std::isnan(s.z[i]);
    if (missing && !layout_.missing_color) continue;
    drawn = true;
    colors_.write_cell(out_, missing ? std::nullopt
                                     : std::optional<double>(colors_.gray_of_z(s.z[i])));

    const PagePoint k = w > 0 && i < rt.scan.count ? rt.at(i) : PagePoint{0, 0, false};
    if (k.on_page) {
      const long long d = rod_distance(a, k);
      if (d != last_distance_) {
        const int precision = out_.precision();
        const bool fixed = out_.fixed();
        out_.set_fixed(true);
        out_.set_precision(6);
        out_ << w * static_cast<double>(d) << " w ";
        out_.set_fixed(fixed);
        out_.set_precision(precision);
        last_distance_ = d;
      }
    }

    // The rod: its length along the scan, then its start.
    const RodSpan rod = rod_span(before, a, after, i, n);
    ClaimedText line{out_.claim(rod_line_room)};
    line << rod.dx << ' ' << rod.dy << ' ' << rod.x << ' ' << rod.y << " v\n";
    out_.commit(line.out);
  }
  return drawn;
}

void RodMap::write_line_width() {
  if (style_.rod_width > 0)
    out_ << "\n";
  else
    out_ << "\n" << layout_.fixed_rod_width << " w";
}

bool RodMap::draw_strip(const ScanView& previous, const ScanView& current, bool&) {
  return draw_scan({previous, layout_, previous_page_.data()},
                   {current, layout_, current_page_.data()});
}

void RodMap::draw_after_stop(const ScanView& previous, const ScanView& current) {
  // The previous page points already belong to the current scan: the neighbour is mapped here.
  draw_scan({current, layout_, current_page_.data()}, {previous, layout_, nullptr});
}

}  // namespace quorix
