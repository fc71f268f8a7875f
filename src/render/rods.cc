// Truncation rods: each point of a scan is drawn as a segment from the midpoint with its
// predecessor to the midpoint with its successor, stroked in the colour of its own z.
#include "render/rods.h"

#include <cmath>
#include <vector>

#include "input/scan_reader.h"
#include "config/config.h"
#include "render/color_map.h"
#include "render/map.h"
#include "render/document_writer.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// The distance whose width was written last; no distance equals the start value, so the first
// width is always written.
constexpr long long no_distance = -12345;
long long last_rod_distance = no_distance;

// A scan as the rods see it.
struct ScanView {
  const std::vector<double>& x;
  const std::vector<double>& y;
  const std::vector<double>& z;
  const std::vector<unsigned char>& in_range;
  std::size_t count;
  const PagePoint* page;  ///< The scan's page points when they are at hand, else nullptr.

  PagePoint at(std::size_t i) const { return page != nullptr ? page[i] : map_point(x[i], y[i]); }
};

// Longest rod line: four integers and the operators between them.
constexpr std::size_t rod_line_room = 4 * max_integer_chars + 8;

// Draws scan `s` with `t` as the neighbour whose points of the same index set the widths.
bool draw_scan(const ScanView& s, const ScanView& t) {
  const double w = settings.algorithm_TR_width;
  const std::size_t n = s.count;
  bool drawn = false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool wanted =
        s.in_range[i] || (i + 1 < n && s.in_range[i + 1]) || (i > 0 && s.in_range[i - 1]);
    if (!wanted) continue;

    // The rod runs from the midpoint with the point before (half a step before the first point)
    // to the midpoint with the point after; it needs those points to have a place on the page.
    const PagePoint a = s.at(i);
    const PagePoint before = s.at(i == 0 ? 1 : i - 1);
    const PagePoint after = i + 1 < n ? s.at(i + 1) : a;
    if (!(a.on_page && before.on_page && after.on_page)) continue;
    drawn = true;
    write_gray(gray_of_z(s.z[i]));

    // Halves are integer divisions rounding toward zero; sums and differences of two 32-bit
    // coordinates need 64 bits.
    long long rx, ry;
    if (i == 0) {
      rx = a.x + (static_cast<long long>(a.x) - before.x) / 2;
      ry = a.y + (static_cast<long long>(a.y) - before.y) / 2;
    } else {
      rx = (static_cast<long long>(a.x) + before.x) / 2;
      ry = (static_cast<long long>(a.y) + before.y) / 2;
    }

    const PagePoint k = w > 0 && i < t.count ? t.at(i) : PagePoint{0, 0, false};
    if (k.on_page) {
      const double dx = static_cast<double>(static_cast<long long>(a.x) - k.x);
      const double dy = static_cast<double>(static_cast<long long>(a.y) - k.y);
      const long long d = trunc_to_int(std::sqrt(dx * dx + dy * dy));
      if (d != last_rod_distance) {
        const int precision = ps_out.precision();
        const bool fixed = ps_out.fixed();
        ps_out.set_fixed(true);
        ps_out.set_precision(6);
        ps_out << w * static_cast<double>(d) << " w ";
        ps_out.set_fixed(fixed);
        ps_out.set_precision(precision);
        last_rod_distance = d;
      }
    }

    // The rod: its length along the scan, then its start.
    long long lx, ly;
    if (i + 1 < n) {
      lx = (static_cast<long long>(after.x) + a.x) / 2 - rx;
      ly = (static_cast<long long>(after.y) + a.y) / 2 - ry;
    } else {
      lx = 2 * (a.x - rx);
      ly = 2 * (a.y - ry);
    }
    ClaimedText line{ps_out.claim(rod_line_room)};
    line << lx << ' ' << ly << ' ' << rx << ' ' << ry << " v\n";
    ps_out.commit(line.out);
  }
  return drawn;
}

ScanView previous_scan(std::size_t count) {
  const ScanBuffer& b = scan_buffer;
  return {b.previous_x, b.previous_y, b.previous_z, b.previous_in_range, count, nullptr};
}

ScanView current_scan(std::size_t count) {
  const ScanBuffer& b = scan_buffer;
  return {b.current_x, b.current_y, b.current_z, b.current_in_range, count, nullptr};
}

}  // namespace

void start_rods() { last_rod_distance = no_distance; }

bool draw_rod_strip(std::size_t np, std::size_t nc) {
  ScanView previous = previous_scan(np);
  ScanView current = current_scan(nc);
  previous.page = page_scans.previous.data();
  current.page = page_scans.current.data();
  return draw_scan(previous, current);
}

bool draw_final_rods(std::size_t np, std::size_t nc) {
  // The previous page points already belong to the current scan: the neighbour is mapped here.
  ScanView current = current_scan(nc);
  current.page = page_scans.current.data();
  return draw_scan(current, previous_scan(np));
}

}  // namespace quorix
