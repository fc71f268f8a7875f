// The grid form of the map.
#include "render/grid_map.h"


namespace quorix {
namespace {

// Longest quadrangle line: eight integers and the operators between them.
constexpr std::size_t quadrangle_line_room = 8 * max_integer_chars + 16;

}  // namespace

void GridMap::write_line_width() { out_ << "\n0 w"; }

bool GridMap::draw_strip(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  return draw_quadrangles(prev, cur, gave_up, [this](const Quadrangle& q, std::optional<double> gray) {
    colors_.write_cell(out_, gray);
    // "Ax Ay N DEx DEy BDx BDy ABx ABy h": the moves from the top of the stack down.
    ClaimedText line{out_.claim(quadrangle_line_room)};
    line << q.ax << ' ' << q.ay << " N " << q.de_x << ' ' << q.de_y << ' ' << q.bd_x << ' '
         << q.bd_y << ' ' << q.ab_x << ' ' << q.ab_y << " h\n";
    out_.commit(line.out);
  });
}

}  // namespace quorix
