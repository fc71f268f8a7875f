// Where the graph lies on the page, how data coordinates become page coordinates (0.01 bp), and
// everything else the document derives from the configuration once: the z range as drawn, the
// chosen ticks and the legend's level count.
#pragma once

#include "config/config.h"
#include "render/palette.h"

namespace quorix {

/// The rectangle that the document declares as drawn on, in page units.
struct BoundingBox {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

/// The ticks of one axis as chosen.
struct TickSet {
  double from = 0;
  double step = 0;
  double to = 0;
  double last = 0;        ///< No tick lies beyond this value.
  bool drawable = false;  ///< False: the axis has no ticks.
};

/// What the run chose for the page beyond its configuration.
struct FigureChoices {
  AxisRanges ranges;   ///< The ranges drawn: found from the data, or as configured.
  bool notes = false;  ///< The notes may be shown (their position must then be drawable).
};

/// A bar of the map's colours as the legend or the colour bar draws it: its rectangle in page
/// units, the gray values running along its length.
struct LevelBar {
  double left = 0, bottom = 0, width = 0, length = 0;
};

/// The quantities derived from a settled configuration and the run's choices.
struct Layout {
  PaperFormat paper;        ///< The paper in force.
  RealPair graph_size{};    ///< The graph as fractions of the paper.
  RealPair font_basis{};    ///< The graph's room as fractions of the paper: letters follow it.
  Range range_x{};          ///< The x range the graph shows.
  Range range_y{};          ///< The y range the graph shows.
  Range range_z{};          ///< The z range as drawn: logarithms with logarithmic z.
  Range data_range_z{};     ///< The z range in the data's own values.
  bool log_z = false;       ///< z is drawn as its decimal logarithm.
  double z_span = 0;        ///< range_z to - from.
  double graph_left = 0;    ///< Page x of the graph's left side.
  double graph_bottom = 0;  ///< Page y of the graph's bottom.
  double x_scale = 0;       ///< Page units per data unit along x.
  double y_scale = 0;       ///< Page units per data unit along y.
  BoundingBox bounding_box;
  int fixed_rod_width = 0;  ///< Line width of all rods when the rod width is negative.
  int left = 0;             ///< The graph edges: floor of the mapped range ends.
  int right = 0;
  int bottom = 0;
  int top = 0;
  TickSet ticks_x;
  TickSet ticks_y;
  int legend_levels = 0;  ///< As configured, except that one discrete box becomes two.
  std::optional<PaletteTable> palette;  ///< The colours of the gray values, when a palette is chosen.
  bool keyed_palette = false;           ///< The palette is categorical: its gray values are keys.
  std::vector<CptKey> palette_keys;     ///< A categorical palette's keys in the drawn z range.
  /// The colour of cells with a missing value and, with a black background, of the area no cell
  /// covers: the chosen one, else with a palette its own or a gray. Absent: such cells are not
  /// drawn and the background stays black.
  std::optional<PaletteColor> missing_color;

  /// Page x of a data x.
  double page_x(double x) const { return (x - range_x.from) * x_scale + graph_left; }
  /// Page y of a data y.
  double page_y(double y) const { return (y - range_y.from) * y_scale + graph_bottom; }
  /// Page x of a fraction of the graph width, measured from the graph's left side.
  double rel_page_x(double r) const { return r * graph_size.x * paper.width + graph_left; }
  /// Page y of a fraction of the graph height, measured from the graph's bottom.
  double rel_page_y(double r) const { return r * graph_size.y * paper.height + graph_bottom; }
  /// The font size in page units for a nominal size n, shrinking with the graph.
  int font_size(double n) const;
};

/// ln 10 cut after twelve decimals: the powers of ten of the automatic tick steps and of the
/// legend's labels on a logarithmic z axis carry its tiny error.
constexpr double ln10_cut = 2.302585092994;

/// The largest size, shift or position, as a fraction of the paper or the graph, that a run
/// accepts (a graph a million times the paper's size is far beyond any use).
constexpr double max_relative_value = 1e6;

/// The smallest font scale a run accepts. Letters scaled further down are far below any device's
/// pixel and near the least real PostScript holds (about 1e-38), where Ghostscript, depending on
/// the resolution, refuses to show them.
constexpr double min_font_scale = 1e-30;

/// The most boxes a discrete gray-scale legend may have; 1000 boxes already run a hundred graph
/// heights down the page.
constexpr int max_legend_levels = 1000;

/// Computes the layout of `config` with the ranges and notes the run chose (the configuration's
/// own ranges are not read: `chosen` holds those drawn). Fails with a report on a range, size or
/// legend that cannot be drawn.
Layout derive_layout(const Config& config, const FigureChoices& chosen);

}  // namespace quorix
