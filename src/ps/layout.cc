// Page layout and coordinate mapping.
#include "ps/layout.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "driver/settings.h"
#include "util/console.h"
#include "util/number_format.h"

namespace quorix {

// Shared by every page mapping below; derive_layout must fill it before page_x, page_y, rel_page_x
// or rel_page_y are used.
PageLayout layout;

namespace {

[[noreturn]] void reject(const char* message) {
  std::cerr << message;
  exit_program(1);
}

}  // namespace

// Centres the graph on the paper and then adds the shift and offset: with size.x 0.8, shift.x 0,
// offset_x 0 and width 600, graph_left is (0.1 + 0) × 600 = 60, and x_scale is 480 divided by the
// X range.
void derive_layout() {
  const PaperFormat& paper = settings.paper_format;
  const RealPair size = settings.graph_rel_size;
  const RealPair shift = settings.graph_rel_shift;
  const double width = paper.width;
  const double height = paper.height;

  layout.graph_left = ((1 - size.x) * 0.5 + shift.x + paper.offset_x) * width;
  layout.graph_bottom = ((1 - size.y) * 0.5 + shift.y + paper.offset_y) * height;
  layout.x_scale = size.x * width / (settings.rangeX.to - settings.rangeX.from);
  layout.y_scale = size.y * height / (settings.rangeY.to - settings.rangeY.from);

  // Horizontal y labels need more room to the left of the graph than vertical ones.
  const double room_left = settings.vertical_yticks_labels ? 0.16 : 0.19;
  layout.bounding_box.x0 = layout.graph_left - room_left * size.x * width;
  layout.bounding_box.y0 = layout.graph_bottom - size.y * 0.13 * height;
  layout.bounding_box.x1 = size.x * 1.1 * width + layout.graph_left;
  layout.bounding_box.y1 = layout.graph_bottom + size.y * 1.1 * height;

  // Equal ends (or ends that are not finite numbers) would make the scale infinite.
  const auto usable = [](Range r) {
    return std::isfinite(r.from) && std::isfinite(r.to) && r.from != r.to;
  };
  if (!usable(settings.rangeX)) reject("Bad boundaries of X axis.\n");
  if (!usable(settings.rangeY)) reject("Bad boundaries of Y axis.\n");

  // settings.rangeZ is rewritten in place, so with logZ on it holds logarithms afterwards, and
  // z_span is measured in decades.
  Range& z = settings.rangeZ;
  if (!std::isfinite(z.from) || !std::isfinite(z.to) || z.from > z.to) reject("Bad boundaries of Z axis.\n");
  if (settings.logZ != 0) {
    // Since z.to is not below z.from, a positive z.from also makes z.to positive, so both
    // logarithms are finite.
    if (z.from <= 0) reject("Bad boundaries of Z axis.\n");
    z.from = std::log10(z.from);
    z.to = std::log10(z.to);
  }
  layout.z_span = z.to - z.from;

  // A negative TR width asks for one fixed rod width: with -0.01, size.x 0.8 and width 600,
  // trunc(-4.8) is -4, and the width becomes 8.
  if (settings.algorithm_TR_width < 0)
    layout.fixed_rod_width =
        trunc_to_int(-2.0 * std::trunc(settings.algorithm_TR_width * size.x * width));

  // The integer page edges of the data area, floored, which later code reads as its left, right,
  // bottom and top.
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

// Scales by the smaller relative graph side; adding 0.5 before truncating rounds a positive result
// to the nearest integer.
int font_size(double n) {
  const double smaller = std::min(settings.graph_rel_size.x, settings.graph_rel_size.y);
  return trunc_to_int(smaller * n / settings.paper_format.font_divisor + 0.5);
}

}  // namespace quorix
