// Page layout and coordinate mapping.
#include "render/layout.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "config/config.h"
#include "platform/console.h"
#include "util/number_format.h"

namespace quorix {

PageLayout layout;

namespace {

[[noreturn]] void reject(const char* message) {
  std::cerr << message;
  exit_program(1);
}

}  // namespace

void derive_layout() {
  const PaperFormat& paper = settings.paper_format;
  const RealPair size = settings.graph_rel_size;
  const RealPair shift = settings.graph_rel_shift;
  const double width = paper.width;
  const double height = paper.height;

  // Sizes, shifts and positions are fractions of the paper or of the graph. Far beyond the page,
  // the coordinates and font sizes the document writes as reals would outgrow what a PostScript
  // interpreter reads (about 3.4e38); and a graph of no size shows nothing.
  const auto within_reach = [](double v) {
    return std::isfinite(v) && std::fabs(v) <= max_relative_value;
  };
  const auto pair_within_reach = [&](RealPair p) { return within_reach(p.x) && within_reach(p.y); };
  if (!pair_within_reach(size) || size.x == 0 || size.y == 0 || !pair_within_reach(shift))
    reject("Bad size or shift of the graph.\n");
  if (!within_reach(settings.rel_font_size)) reject("Bad font size.\n");
  if (settings.plot_2line_note && !pair_within_reach(settings.plot_2line_note_at))
    reject("Bad position of the notes.\n");
  const int levels = settings.gray_box_levels;
  if ((levels != 0 && !pair_within_reach(settings.gray_box_pos)) ||
      (levels < 0 && !pair_within_reach(settings.gray_box_size)))  // only a smooth box has a size
    reject("Bad position or size of the gray box.\n");
  if (settings.algorithm && !within_reach(settings.algorithm_TR_width)) reject("Bad rod width.\n");

  layout.graph_left = ((1 - size.x) * 0.5 + shift.x + paper.offset_x) * width;
  layout.graph_bottom = ((1 - size.y) * 0.5 + shift.y + paper.offset_y) * height;
  layout.x_scale = size.x * width / (settings.rangeX.to - settings.rangeX.from);
  layout.y_scale = size.y * height / (settings.rangeY.to - settings.rangeY.from);

  const double room_left = settings.vertical_yticks_labels ? 0.16 : 0.19;
  layout.bounding_box.x0 = layout.graph_left - room_left * size.x * width;
  layout.bounding_box.y0 = layout.graph_bottom - size.y * 0.13 * height;
  layout.bounding_box.x1 = size.x * 1.1 * width + layout.graph_left;
  layout.bounding_box.y1 = layout.graph_bottom + size.y * 1.1 * height;

  // Equal ends (or ends that are not finite numbers) would make the scale infinite; ends too far
  // apart for their difference, or too close for the page, a scale of 0 or infinity.
  const auto usable = [](Range r, double scale) {
    return std::isfinite(r.from) && std::isfinite(r.to) && r.from != r.to &&
           std::isfinite(r.to - r.from) && std::isfinite(scale) && scale != 0;
  };
  if (!usable(settings.rangeX, layout.x_scale)) reject("Bad boundaries of X axis.\n");
  if (!usable(settings.rangeY, layout.y_scale)) reject("Bad boundaries of Y axis.\n");

  Range& z = settings.rangeZ;
  if (!std::isfinite(z.from) || !std::isfinite(z.to) || z.from > z.to ||
      !std::isfinite(z.to - z.from))
    reject("Bad boundaries of Z axis.\n");
  if (settings.logZ != 0) {
    if (z.from <= 0) reject("Bad boundaries of Z axis.\n");
    z.from = std::log10(z.from);
    z.to = std::log10(z.to);
  }
  layout.z_span = z.to - z.from;

  // The discrete legend writes one labelled box per level, each a tenth of the graph height below
  // the one before; a count in the millions would only fill the disk.
  if (levels > max_legend_levels) reject("Too many levels of the gray box.\n");
  // The smooth legend is drawn in a unit square scaled to the box, and its labels are scaled
  // back by the inverse: a side below one page unit would make that 1/0.
  if (levels < 0) {
    const RealPair box = settings.gray_box_size;
    if (trunc_to_int(box.x * size.x * width) == 0 || trunc_to_int(box.y * size.y * height) == 0)
      reject("Bad size of the smooth gray box.\n");
  }

  if (settings.algorithm_TR_width < 0)
    layout.fixed_rod_width =
        trunc_to_int(-2.0 * std::trunc(settings.algorithm_TR_width * size.x * width));

  layout.left = floor_to_int(page_x(settings.rangeX.from));
  layout.right = floor_to_int(page_x(settings.rangeX.to));
  layout.bottom = floor_to_int(page_y(settings.rangeY.from));
  layout.top = floor_to_int(page_y(settings.rangeY.to));
}

double page_x(double x) { return (x - settings.rangeX.from) * layout.x_scale + layout.graph_left; }

double page_y(double y) {
  return (y - settings.rangeY.from) * layout.y_scale + layout.graph_bottom;
}

double rel_page_x(double r) {
  return r * settings.graph_rel_size.x * settings.paper_format.width + layout.graph_left;
}

double rel_page_y(double r) {
  return r * settings.graph_rel_size.y * settings.paper_format.height + layout.graph_bottom;
}

int font_size(double n) {
  const double smaller = std::min(settings.graph_rel_size.x, settings.graph_rel_size.y);
  return trunc_to_int(smaller * n / settings.paper_format.font_divisor + 0.5);
}

}  // namespace quorix
