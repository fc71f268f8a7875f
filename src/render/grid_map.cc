// The grid form of the map.
#include "render/grid_map.h"


namespace quorix {
namespace {

// Longest quadrangle line: eight integers and the operators between them.
constexpr std::size_t quadrangle_line_room = 8 * max_integer_chars + 16;

}  // namespace

void GridMap::write_line_width() { out_ << "\n0 w"; }

// Cells placed on points go through cell_scans_, which draws the cells the strip makes due (those
// of `prev`); otherwise each quadrangle between the two scans becomes one line. Either way the
// result says whether anything was drawn.
bool GridMap::draw_strip(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  if (cells_on_points()) return draw_point_cells(prev, cur, gave_up);
  return draw_quadrangles(prev, cur, gave_up,
                          [this](const Quadrangle& q, std::optional<double> gray, double light) {
    colors_.write_cell(out_, gray, light);
    // "Ax Ay N DEx DEy BDx BDy ABx ABy h": the moves from the top of the stack down.
    ClaimedText line{out_.claim(quadrangle_line_room)};
    line << q.ax << ' ' << q.ay << " N " << q.de_x << ' ' << q.de_y << ' ' << q.bd_x << ' '
         << q.bd_y << ' ' << q.ab_x << ' ' << q.ab_y << " h\n";
    out_.commit(line.out);
  });
}

// This writes the same line as draw_strip's quadrangles. It is virtual so that other forms can
// write a point cell their own way.
void GridMap::write_point_cell(const Quadrangle& q, std::optional<double> gray, double light) {
  colors_.write_cell(out_, gray, light);
  ClaimedText line{out_.claim(quadrangle_line_room)};
  line << q.ax << ' ' << q.ay << " N " << q.de_x << ' ' << q.de_y << ' ' << q.bd_x << ' '
       << q.bd_y << ' ' << q.ab_x << ' ' << q.ab_y << " h\n";
  out_.commit(line.out);
}

bool GridMap::draw_cells_of(const ScanView* before, const ScanView& scan, const ScanView* after,
                            bool& gave_up) {
  // cells_gave_up_ outlives this call, so after a give-up every later scan, run or finish draws
  // nothing more; `gave_up` only tells the current caller.
  if (cells_gave_up_) return false;
  return write_point_cells(cell_geometry_, before, scan, after, style_.alignment, layout_, colors_,
                           [this, &gave_up](const Quadrangle& q, std::optional<double> gray,
                                            double light) {
                             write_point_cell(q, gray, light);
                             // check_output answers give_up from the tenth counted write problem
                             // on. Returning false then stops the cell loop.
                             if (out_.check_output() != OutputState::give_up) return true;
                             reporter_.warning(
                                 "Too much output problems (disk full? disk quota exceeded?) "
                                 "Terminating.\n");
                             gave_up = cells_gave_up_ = true;
                             return false;
                           });
}

bool GridMap::draw_point_cells(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  return cell_scans_.strip(prev, cur,
                           [this, &gave_up](const ScanView* before, const ScanView& scan,
                                            const ScanView* after) {
                             return draw_cells_of(before, scan, after, gave_up);
                           });
}

void GridMap::draw_last_point_cells() {
  if (!cells_on_points()) return;
  // This flag is local because the callers have none to pass; it only decides the trailing empty
  // line.
  bool gave_up = false;
  const bool drawn = cell_scans_.last(
      [this, &gave_up](const ScanView* before, const ScanView& scan, const ScanView* after) {
        return draw_cells_of(before, scan, after, gave_up);
      });
  // The empty line is skipped when nothing was drawn, when the form writes nothing before the map
  // ends, or after giving up.
  if (drawn && writes_lines_ && !gave_up) out_ << "\n";
}

void GridMap::start_run(const ScanView& first) {
  if (!cells_on_points()) return;
  // The previous run's last scan still has cells due; they are drawn before cell_scans_ restarts
  // on `first`.
  draw_last_point_cells();
  cell_scans_.start_run(first);
}

void GridMap::draw_after_stop(const ScanView&, const ScanView&) { draw_last_point_cells(); }

void GridMap::finish() { draw_last_point_cells(); }

}  // namespace quorix
