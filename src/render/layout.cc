// Page layout and coordinate mapping.
#include "render/layout.h"

#include <algorithm>
#include <cmath>

#include "render/axes.h"
#include "render/colorbar.h"
#include "util/failure.h"
#include "util/number_format.h"

namespace quorix {

namespace {

[[noreturn]] void reject(const char* message) { fail(message); }

// The graph's height over its width that `aspect` asks for: with equal units that of the ranges
// (x and y are always linear); nothing when the graph fills its room, or when the ranges have no
// usable extent (they are refused below).
std::optional<double> aspect_ratio(const GraphAspect& aspect, const AxisRanges& ranges) {
  if (!aspect.equal_units) return aspect.ratio;
  const double ratio = std::fabs((ranges.y.to - ranges.y.from) / (ranges.x.to - ranges.x.from));
  if (!std::isfinite(ratio) || ratio == 0) return std::nullopt;
  return ratio;
}

}  // namespace

Layout derive_layout(const Config& config, const FigureChoices& chosen) {
  const AxisRanges& ranges = chosen.ranges;
  const PageStyle& page = config.page;
  const LegendStyle& legend = config.legend;
  const MapStyle& map = config.map;
  const bool log_z = config.scales.log_z;
  Layout layout;
  layout.paper = page.paper_in_force();
  layout.graph_size = page.graph_size;
  layout.font_basis = page.graph_size;
  layout.range_x = ranges.x;
  layout.range_y = ranges.y;
  layout.data_range_z = ranges.z;
  layout.log_z = log_z;
  const PaperFormat& paper = layout.paper;
  RealPair size = page.graph_size;  // the room; narrowed below to the aspect asked for
  const RealPair shift = page.graph_shift;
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
  if (!within_reach(page.font_scale) || !(page.font_scale >= min_font_scale))
    reject("Bad font size.\n");
  if (chosen.notes && !pair_within_reach(config.texts.notes_at))
    reject("Bad position of the notes.\n");
  const int levels = legend.levels;
  if ((levels != 0 && !pair_within_reach(legend.position)) ||
      (levels < 0 && !pair_within_reach(legend.size)))  // only a smooth box has a size
    reject("Bad position or size of the gray box.\n");
  if (map.form == MapForm::rods && !within_reach(map.rod_width)) reject("Bad rod width.\n");

  layout.graph_left = ((1 - size.x) * 0.5 + shift.x + paper.offset_x) * width;
  layout.graph_bottom = ((1 - size.y) * 0.5 + shift.y + paper.offset_y) * height;
  if (const std::optional<double> ratio = aspect_ratio(page.aspect, ranges)) {
    // The graph as large as its room allows at the ratio asked for, in the room's middle; letters
    // keep the size the room gives them (font_basis).
    const double room_width = size.x * width, room_height = size.y * height;
    double graph_width = room_width, graph_height = room_height;
    if (std::fabs(room_height) > *ratio * std::fabs(room_width))
      graph_height = std::copysign(*ratio * std::fabs(room_width), room_height);
    else
      graph_width = std::copysign(std::fabs(room_height) / *ratio, room_width);
    layout.graph_left += (room_width - graph_width) / 2;
    layout.graph_bottom += (room_height - graph_height) / 2;
    size = {graph_width / width, graph_height / height};
    layout.graph_size = size;
  }
  layout.x_scale = size.x * width / (ranges.x.to - ranges.x.from);
  layout.y_scale = size.y * height / (ranges.y.to - ranges.y.from);

  const double room_left = config.axes.vertical_y_labels ? 0.16 : 0.19;
  layout.bounding_box.x0 = layout.graph_left - room_left * size.x * width;
  layout.bounding_box.y0 = layout.graph_bottom - size.y * 0.13 * height;
  layout.bounding_box.x1 = size.x * 1.1 * width + layout.graph_left;
  layout.bounding_box.y1 = layout.graph_bottom + size.y * 1.1 * height;
  // The estimate above may cut off labels or the legend; the paper holds everything drawn.
  if (page.paper_box) layout.bounding_box = {0, 0, width, height};

  // Equal ends (or ends that are not finite numbers) would make the scale infinite; ends too far
  // apart for their difference, or too close for the page, a scale of 0 or infinity.
  const auto usable = [](Range r, double scale) {
    return std::isfinite(r.from) && std::isfinite(r.to) && r.from != r.to &&
           std::isfinite(r.to - r.from) && std::isfinite(scale) && scale != 0;
  };
  if (!usable(ranges.x, layout.x_scale)) reject("Bad boundaries of X axis.\n");
  if (!usable(ranges.y, layout.y_scale)) reject("Bad boundaries of Y axis.\n");

  Range& z = layout.range_z;
  z = ranges.z;
  if (!std::isfinite(z.from) || !std::isfinite(z.to) || z.from > z.to ||
      !std::isfinite(z.to - z.from))
    reject("Bad boundaries of Z axis.\n");
  if (log_z) {
    if (z.from <= 0) reject("Bad boundaries of Z axis.\n");
    z.from = std::log10(z.from);
    z.to = std::log10(z.to);
  }
  layout.z_span = z.to - z.from;
  if (map.palette) {
    ResolvedPalette palette = resolve_palette(*map.palette, z, log_z);
    layout.palette = palette.table;
    layout.missing_color = palette.missing.value_or(default_missing_color);
    // Each key of a categorical palette has its own colour: neither reshaping nor reversing the
    // gray values can keep to it.
    if (palette.categorical && (map.gray_formula || map.negative))
      fail("Palette " + *map.palette + " is categorical and cannot be " +
           (map.gray_formula ? "reshaped by a gray formula" : "reversed by the negative image") +
           "\n");
    layout.keyed_palette = palette.categorical;
    layout.palette_keys = std::move(palette.keys);
  }
  if (const std::optional<RgbColor>& c = map.missing_color)
    layout.missing_color = PaletteColor{c->red / 255.0, c->green / 255.0, c->blue / 255.0};

  // The discrete legend writes one labelled box per level, each a tenth of the graph height below
  // the one before; a count in the millions would only fill the disk.
  if (levels > max_legend_levels) reject("Too many levels of the gray box.\n");
  // The smooth legend is drawn in a unit square scaled to the box, and its labels are scaled
  // back by the inverse: a side below one page unit would make that 1/0.
  if (levels < 0) {
    const RealPair box = legend.size;
    if (trunc_to_int(box.x * size.x * width) == 0 || trunc_to_int(box.y * size.y * height) == 0)
      reject("Bad size of the smooth gray box.\n");
  }

  if (map.rod_width < 0)
    layout.fixed_rod_width = trunc_to_int(-2.0 * std::trunc(map.rod_width * size.x * width));

  layout.left = floor_to_int(layout.page_x(ranges.x.from));
  layout.right = floor_to_int(layout.page_x(ranges.x.to));
  layout.bottom = floor_to_int(layout.page_y(ranges.y.from));
  layout.top = floor_to_int(layout.page_y(ranges.y.to));

  layout.ticks_x = choose_ticks(ranges.x, config.axes.ticks_x);
  layout.ticks_y = choose_ticks(ranges.y, config.axes.ticks_y);
  layout.legend_levels = levels == 1 ? 2 : levels;  // two boxes, for the two ends of the range
  if (legend.colorbar) {
    const BoundingBox ink = place_colorbar(legend, page.font_scale, layout,
                                           colorbar_ticks(layout, ranges.z.from, ranges.z.to))
                                .ink;
    BoundingBox& box = layout.bounding_box;
    box = {std::min(box.x0, ink.x0), std::min(box.y0, ink.y0), std::max(box.x1, ink.x1),
           std::max(box.y1, ink.y1)};
  }
  return layout;
}

int Layout::font_size(double n) const {
  const double smaller = std::min(font_basis.x, font_basis.y);
  // A graph far below the paper's size still gets letters of a page unit: a font of size 0 is
  // one PostScript cannot show.
  const int size = trunc_to_int(smaller * n / paper.font_divisor + 0.5);
  return size != 0 ? size : 1;
}

}  // namespace quorix
