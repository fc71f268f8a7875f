// Where the graph lies on the page and how data coordinates become page coordinates (0.01 bp).
#pragma once

namespace quorix {

/// The rectangle that the document declares as drawn on, in page units.
struct BoundingBox {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

/// The quantities derived from the final settings.
struct PageLayout {
  double graph_left = 0;    ///< Page x of the graph's left side.
  double graph_bottom = 0;  ///< Page y of the graph's bottom.
  double x_scale = 0;       ///< Page units per data unit along x.
  double y_scale = 0;       ///< Page units per data unit along y.
  BoundingBox bounding_box;
  double z_span = 0;        ///< rangeZ to - from (logarithms with logZ).
  int fixed_rod_width = 0;  ///< Line width of all rods when the rod width is negative.
  int left = 0;             ///< The graph edges: floor of the mapped range ends.
  int right = 0;
  int bottom = 0;
  int top = 0;
};

/// The one instance.
extern PageLayout layout;

/// The largest size, shift or position, as a fraction of the paper or the graph, that a run
/// accepts (a graph a million times the paper's size is far beyond any use).
constexpr double max_relative_value = 1e6;

/// The most boxes a discrete gray-scale legend may have; 1000 boxes already run a hundred graph
/// heights down the page.
constexpr int max_legend_levels = 1000;

/// Computes the layout from the settings, checks the z range and turns it into logarithms when
/// `logZ` is on. Ends the program with a report on a range or a legend that cannot be drawn.
void derive_layout();

/// Page x of a data x.
double page_x(double x);
/// Page y of a data y.
double page_y(double y);
/// Page x of a fraction of the graph width, measured from the graph's left side.
double rel_page_x(double r);
/// Page y of a fraction of the graph height, measured from the graph's bottom.
double rel_page_y(double r);
/// The font size in page units for a nominal size n, shrinking with the graph.
int font_size(double n);

}  // namespace quorix
