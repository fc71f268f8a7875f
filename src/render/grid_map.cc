// The grid form of the map.
#include "render/grid_map.h"

#include <iostream>

#include "render/color_map.h"
#include "render/document_writer.h"

namespace quorix {
namespace {

// Longest quadrangle line: eight integers and the operators between them.
constexpr std::size_t quadrangle_line_room = 8 * max_integer_chars + 16;

}  // namespace

void GridMap::write_line_width() { out_ << "\n0 w"; }

void GridMap::write_quadrangle(const Quadrangle& q, double gray) {
  colors_.write_gray(out_, gray);
  // "Ax Ay N DEx DEy BDx BDy ABx ABy h": the moves from the top of the stack down.
  ClaimedText line{out_.claim(quadrangle_line_room)};
  line << q.ax << ' ' << q.ay << " N " << q.de_x << ' ' << q.de_y << ' ' << q.bd_x << ' '
       << q.bd_y << ' ' << q.ab_x << ' ' << q.ab_y << " h\n";
  out_.commit(line.out);
}

bool GridMap::draw_strip(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  const std::size_t np = prev.count, nc = cur.count;
  const PagePoint* const previous = previous_page_.data();
  const PagePoint* const current = current_page_.data();
  bool drawn = false;
  std::size_t i, j;
  align_scans(config_.alignment, np, nc, i, j);
  for (; i + 1 < np && j + 1 < nc; ++i, ++j) {
    if (!prev.in_range[i] && !prev.in_range[i + 1] && !cur.in_range[j] && !cur.in_range[j + 1])
      continue;
    // Corners A = P[i], B = C[j], D = C[j + 1], E = P[i + 1]. A side is the difference of two
    // 32-bit coordinates, which needs 64 bits.
    const PagePoint a = previous[i], b = current[j], d = current[j + 1], e = previous[i + 1];
    if (!(a.on_page && b.on_page && d.on_page && e.on_page)) continue;
    drawn = true;
    const double v =
        colors_.gray_of_z((prev.z[i] + prev.z[i + 1] + cur.z[j] + cur.z[j + 1]) * 0.25);
    const auto side = [](int to, int from) { return static_cast<long long>(to) - from; };
    write_quadrangle({a.x, a.y, side(b.x, a.x), side(b.y, a.y), side(d.x, b.x), side(d.y, b.y),
                      side(e.x, d.x), side(e.y, d.y)},
                     v);
    if (out_.check_output() == OutputState::give_up) {
      std::cerr << "Too much output problems (disk full? disk quota exceeded?) Terminating.\n";
      gave_up = true;
      return drawn;
    }
  }
  return drawn;
}

}  // namespace quorix
