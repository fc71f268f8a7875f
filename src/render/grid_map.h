// The grid form of the map: a filled quadrangle between each two neighbouring points of one scan
// and the two points they are paired with in the next.
#pragma once

#include <cmath>
#include <optional>

#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/map.h"
#include "render/point_cells.h"

namespace quorix {

/// The grid map; each quadrangle is one line of moves from the top of the stack down.
class GridMap : public MapWriter {
 public:
  GridMap(const MapStyle& style, const Layout& layout, ColorMapping& colors, DocumentWriter& out,
          Reporter& reporter)
      : MapWriter(style, layout, colors, out, reporter) {}

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;
  void start_run(const ScanView& first) override;
  void draw_after_stop(const ScanView& previous, const ScanView& current) override;
  void finish() override;

 protected:
  void write_line_width() override;

  /// Whether the cells lie around the points rather than between them. A form that draws
  /// between the points themselves (smooth shading) keeps to the quadrangles whatever the style.
  bool cells_on_points() const {
    return style_.cells == CellPlacement::points && !between_points_;
  }
  bool between_points_ = false;  ///< Set by the forms that draw between the points.
  /// Writes one cell centred on a point with its gray value (none: the missing colour) and the
  /// intensity of its light.
  virtual void write_point_cell(const Quadrangle& cell, std::optional<double> gray, double light);
  /// Draws the cells that the strip between `previous` and `current` makes due: those of
  /// `previous`. Returns whether anything was drawn.
  bool draw_point_cells(const ScanView& previous, const ScanView& current, bool& gave_up);
  /// Draws the cells of the last scan of the run, if any are due; a vector form ends them with
  /// an empty line, as the run ends each strip.
  void draw_last_point_cells();
  /// False for a form that writes nothing before the map ends.
  bool writes_lines_ = true;

  /// Draws the strip, handing each quadrangle with its gray value and the intensity of its light
  /// (0.5 without relief shading) to `write` (a template, so that the writing of each form is
  /// inlined into the loop over the quadrangles). A quadrangle with a missing value comes without
  /// a gray value when the layout has a missing colour.
  template <typename Write>
  bool draw_quadrangles(const ScanView& prev, const ScanView& cur, bool& gave_up, Write write);

 private:
  bool draw_cells_of(const ScanView* before, const ScanView& scan, const ScanView* after,
                     bool& gave_up);

  CellScans cell_scans_;
  CellGeometry cell_geometry_;
  bool cells_gave_up_ = false;  ///< Writing failed for good: no more cells.
};

template <typename Write>
bool GridMap::draw_quadrangles(const ScanView& prev, const ScanView& cur, bool& gave_up,
                               Write write) {
  const std::size_t np = prev.count, nc = cur.count;
  const PagePoint* const previous = previous_page_.data();
  const PagePoint* const current = current_page_.data();
  bool drawn = false;
  const ReliefLighting* const lighting = colors_.lighting();
  std::size_t i, j;
  align_scans(style_.alignment, np, nc, i, j);
  for (; i + 1 < np && j + 1 < nc; ++i, ++j) {
    if (!prev.in_range[i] && !prev.in_range[i + 1] && !cur.in_range[j] && !cur.in_range[j + 1])
      continue;
    // Corners A = P[i], B = C[j], D = C[j + 1], E = P[i + 1]. A side is the difference of two
    // 32-bit coordinates, which needs 64 bits.
    const PagePoint a = previous[i], b = current[j], d = current[j + 1], e = previous[i + 1];
    if (!(a.on_page && b.on_page && d.on_page && e.on_page)) continue;
    // A missing z at a corner (nan) makes the mean nan: the quadrangle takes the missing colour,
    // or without one the background shows through.
    const double z = (prev.z[i] + prev.z[i + 1] + cur.z[j] + cur.z[j + 1]) * 0.25;
    const bool missing = std::isnan(z);
    if (missing && !layout_.missing_color) continue;
    drawn = true;
    const std::optional<double> v =
        missing ? std::nullopt : std::optional<double>(colors_.gray_of_z(z));
    // Lit by its own slope: the cell's colour is that of its centre.
    const double light = lighting != nullptr && !missing
                             ? lighting->intensity(cell_gradient(prev, i, cur, j))
                             : 0.5;
    const auto side = [](int to, int from) { return static_cast<long long>(to) - from; };
    write(Quadrangle{a.x, a.y, side(b.x, a.x), side(b.y, a.y), side(d.x, b.x), side(d.y, b.y),
                     side(e.x, d.x), side(e.y, d.y)},
          v, light);
    if (out_.check_output() == OutputState::give_up) {
      reporter_.warning(
          "Too much output problems (disk full? disk quota exceeded?) Terminating.\n");
      gave_up = true;
      return drawn;
    }
  }
  return drawn;
}

}  // namespace quorix
