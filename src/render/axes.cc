// Axis ticks with their labels, minor ticks and grids, written as procedures of the document.
#include "render/axes.h"

#include <algorithm>
#include <cmath>

#include "render/document_writer.h"
#include "render/prolog.h"
#include "util/number_format.h"

namespace quorix {

namespace {

// An axis that would get more ticks than this (a user step tiny against the range) gets none:
// its labels could not be read, and the document would grow without bound.
constexpr int max_ticks = 10000;

// The most lines one row of grid lines or minor ticks may ask for; the document's loop would
// otherwise keep the PostScript interpreter busy for ages.
constexpr double max_row_lines = 100000;

// What one axis reads; the y axis is the x axis's twin.
struct Axis {
  bool is_x;
  const TickSet& ticks;
  double minor_freq;
  MinorTicks minor;
  bool major_grid;
  const Layout& layout;

  // Data value to page coordinate along the axis.
  double page(double v) const { return is_x ? layout.page_x(v) : layout.page_y(v); }
};


// A step of 1, 2, 5 or 10 times a power of ten that cuts [from, to] into about nine parts; 0 when
// the range is empty, reversed or too wide for a real, and such an axis gets no ticks.
double automatic_step(double from, double to) {
  const double s = (to - from) / 9;
  if (!(s > 0) || !std::isfinite(s)) return 0;
  const int e = trunc_to_int(std::log10(s));  // below 1 this rounds the logarithm up
  double p = std::exp(e * ln10_cut);
  if (s < 1) p /= 10;
  int m = trunc_to_int(s / p + 0.0001);
  if (m > 2.5) m = m < 6.5 ? 5 : 10;
  const double step = m * p;
  return step > 0 && std::isfinite(step) ? step : 0;
}

// Half the sum of 2 % of the graph height and 2 % of its width, each cut to whole units.
long long tick_length(const Layout& layout) {
  const long long height_part = trunc_to_int(layout.rel_page_y(0.02) - layout.rel_page_y(0));
  const long long width_part = trunc_to_int(layout.rel_page_x(0.02) - layout.rel_page_x(0));
  return (height_part + width_part) / 2;
}

// The value that labels a tick at `v`: the tick at zero is labelled 0.
double label_value(const TickSet& ticks, double v) {
  return std::fabs(v) < ticks.step * 1e-14 ? 0 : v;
}

// The decimals of the finest label of an axis as "%g" writes it, so that every label can have as
// many; -1 (each label as "%g" writes it) when a label needs an exponent.
int label_decimals(const TickSet& ticks) {
  int decimals = 0;
  for (int k = 0; k <= max_ticks + 1; ++k) {
    const double v = ticks.from + k * ticks.step;
    if (!(v <= ticks.last)) break;
    char text[max_real_chars];
    const char* end = format_real(text, text + sizeof text, label_value(ticks, v), false, 6);
    const std::string_view label(text, static_cast<std::size_t>(end - text));
    if (label.find('e') != std::string_view::npos) return -1;
    const std::size_t point = label.find('.');
    if (point != std::string_view::npos)
      decimals = std::max(decimals, static_cast<int>(label.size() - point - 1));
  }
  return decimals;
}

// Writes TicsX or TicsY; returns the number of ticks it draws.
int write_tick_procedure(DocumentWriter& out, const AxesStyle& axes, const Axis& axis,
                         long long length) {
  const TickSet& ticks = axis.ticks;
  const Layout& layout = axis.layout;
  out << (axis.is_x ? "/TicsX {\t\t% define ticks on x axis\n"
                       : "/TicsY {\t\t% define ticks on y axis\n")
         << "0 G 5 qxlinewidth w ";
  select_font(out, layout, 4500);
  out << "\n";
  select_font(out, layout, 3000);  // the labels' font
  out << "\n";

  const bool outward = axes.ticks_out;
  const long long tick = outward ? -length : length;            // the tick, from the edge
  const long long label_gap = outward ? -length : -2 * length;  // then on to the label's top
  const long long mirrored = outward ? length : -length;        // the tick on the opposite edge
  const int decimals = axes.same_decimals ? label_decimals(ticks) : -1;
  const auto label = [&](double v) -> DocumentWriter& {
    if (decimals < 0) return out << v;
    char text[max_real_chars];
    const char* end = format_real(text, text + sizeof text, v, true, decimals);
    return out << std::string_view(text, static_cast<std::size_t>(end - text));
  };
  int count = 0;
  // The count of ticks is bounded by the choice of the tick set; the loop's own bound is a guard.
  for (int k = 0; k <= max_ticks + 1; ++k) {
    double v = ticks.from + k * ticks.step;  // afresh for each tick: no sum of rounding errors
    if (!(v <= ticks.last)) break;
    v = label_value(ticks, v);
    const int position = floor_to_int(axis.page(v));
    if (axis.is_x) {
      out << position << " " << layout.bottom << " M 0 " << tick << " V 0 " << label_gap << " R (";
      label(v) << ") CshowTopAlign\n";
      if (axis.minor == MinorTicks::both_edges)
        out << "\t" << position << " " << layout.top << " M 0 " << mirrored << " V\n";
    } else {
      out << layout.left << " " << position << " M " << tick << " 0 V " << label_gap << " 0 R (";
      label(v) << ") " << (axes.vertical_y_labels ? "RotateCshow\n" : "RshowMidAlign\n");
      if (axis.minor == MinorTicks::both_edges)
        out << "\t" << layout.right << " " << position << " M " << mirrored << " 0 V\n";
    }
    ++count;
  }
  out << "stroke} def\n";
  return count;
}

// Writes DrawGridX and MakeGridX, or their y twins.
void write_grid_procedures(DocumentWriter& out, const Axis& axis, int count) {
  const TickSet& ticks = axis.ticks;
  const Layout& layout = axis.layout;
  // Grid lines at the major ticks, or at the minor positions; a frequency below 0.005, one that
  // is not a number, or one asking for more lines than a row may hold gives the major positions.
  double freq = axis.major_grid || axis.minor_freq < 0.005 ? 1 : axis.minor_freq;
  if (!std::isfinite(freq) || (count - 1) * freq > max_row_lines) freq = 1;
  const int step = trunc_to_int((axis.page(ticks.step) - axis.page(0)) / freq);
  const int start = trunc_to_int(axis.page(ticks.from - ticks.step / freq));
  const int imax = trunc_to_int((count - 1) * freq);
  if (axis.is_x) {
    const int line_length = trunc_to_int(layout.rel_page_y(1) - layout.rel_page_y(0));
    out << "/DrawGridX {\t\t\t\t\t\t\t% define grid x\n"
              "gsave qxlinewidth w 0 G\n"
              "GridStartPosMain GridStartPos M "
              "/ii 0 def % nb of grid lines, counter\n"
              "{GridStep 0 R gsave 0 GridLineLen V stroke grestore\n"
              "/ii ii 1 add def ii imax gt {exit} if } loop\n"
              "grestore } def % end of grid x\n";
    out << "/MakeGridX { /GridStartPos " << layout.bottom << " def/GridStartPosMain " << start
           << "\ndef /GridLineLen " << line_length << " def /GridStep " << step << " def /imax "
           << imax << " def DrawGridX } def\n";
  } else {
    const int line_length = trunc_to_int(layout.rel_page_x(1) - layout.rel_page_x(0));
    out << "/DrawGridY {\t\t\t\t\t\t\t% define grid y\n"
              "gsave qxlinewidth w 0 G\n"
              "GridStartPos GridStartPosMain M "
              "/ii 0 def % nb of grid lines, counter\n"
              "{0 GridStep R gsave GridLineLen 0 V stroke grestore\n"
              "/ii ii 1 add def ii imax gt {exit} if } loop\n"
              "grestore } def % end of grid y\n";
    out << "/MakeGridY {/GridStartPos " << layout.left << " def/GridStartPosMain " << start
           << "\ndef /GridLineLen " << line_length << " def /GridStep " << step << " def /imax "
           << imax << " def DrawGridY } def\n";
  }
}

// Draws the minor ticks through DrawGridX or DrawGridY, on one or both edges or (commented out)
// on none.
void write_minor_ticks(DocumentWriter& out, const AxesStyle& axes, const Axis& axis, int count,
                       long long length) {
  const TickSet& ticks = axis.ticks;
  const Layout& layout = axis.layout;
  const double freq = axis.minor_freq;
  // A frequency of 0, a negative one or one that is not finite gives no minor step, and one that
  // asks for more ticks than a row may hold is refused as well: such minor ticks are left out.
  if (!(freq > 0) || !std::isfinite(freq) || (count - 1) * freq > max_row_lines) return;
  const int step = trunc_to_int((axis.page(ticks.step) - axis.page(0)) / freq);
  const int imax = trunc_to_int((count - 1) * freq);
  const int start = trunc_to_int(axis.page(ticks.from - ticks.step / freq));
  const long long half = length / 2;
  const long long outward = axes.ticks_out ? -half : half;      // from the axis edge
  const long long opposite = -outward;                          // from the opposite edge
  out << "/GridStartPosMain " << start << " def /GridStep " << step << " def /imax " << imax
         << (axis.is_x ? " def\t% minor ticks x\n" : " def\t% minor ticks y\n");
  if (axis.minor == MinorTicks::none) out << "%";
  out << "/GridStartPos " << (axis.is_x ? layout.bottom : layout.left) << " def /GridLineLen "
         << outward << (axis.is_x ? " def DrawGridX\t\t% down\n" : " def DrawGridY\t\t% left\n");
  if (axis.minor != MinorTicks::both_edges) out << "%";
  out << "/GridStartPos " << (axis.is_x ? layout.top : layout.right) << " def /GridLineLen "
         << opposite << (axis.is_x ? " def DrawGridX\t\t% up\n" : " def DrawGridY\t\t% right\n");
}

void write_axis(DocumentWriter& out, const AxesStyle& axes, const Axis& axis) {
  if (!axis.ticks.drawable) {
    // The closing calls both tick procedures, so an axis without ticks still defines its own.
    out << (axis.is_x ? "/TicsX {} def\n/MakeGridX {} def\n" : "/TicsY {} def\n/MakeGridY {} def\n");
    return;
  }
  const long long length = tick_length(axis.layout);
  const int count = write_tick_procedure(out, axes, axis, length);
  write_grid_procedures(out, axis, count);
  write_minor_ticks(out, axes, axis, count, length);
}

}  // namespace

TickSet choose_ticks(Range range, const UserTicks& user) {
  double from = range.from;
  double to = range.to;
  double step = 0;
  bool user_ticks = user.on;
  if (!user_ticks) {
    step = automatic_step(from, to);
  } else if (!user.range) {
    return {range.from, 0, to, to, false};  // the user's ticks are on, but none were given
  } else {
    from = user.range->from;
    to = user.range->to;
    step = user.range->step > 0 ? user.range->step : automatic_step(from, to);
  }
  // User ticks that start before the range are given up for the range's start.
  if (user_ticks && range.from > from) {
    user_ticks = false;
    from = range.from;
  }
  const bool stepped = step > 0 && std::isfinite(step);
  if (!user_ticks && stepped) {
    from = std::ceil(from / step - 0.00001) * step;
    to = std::floor(to / step + 0.00001) * step;
  }
  const double last = std::min(to, range.to) + step * 0.000001;
  const bool drawable = stepped && from <= to && (last - from) / step <= max_ticks;
  return {from, step, to, last, drawable};
}

void write_x_axis(DocumentWriter& out, const AxesStyle& axes, const Layout& layout) {
  write_axis(out, axes,
             {true, layout.ticks_x, axes.minor_x_freq, axes.minor_x, axes.major_grid_x, layout});
}

void write_y_axis(DocumentWriter& out, const AxesStyle& axes, const Layout& layout) {
  write_axis(out, axes,
             {false, layout.ticks_y, axes.minor_y_freq, axes.minor_y, axes.major_grid_y, layout});
}

void write_grid_calls(DocumentWriter& out, const AxesStyle& axes, GridTime phase) {
  if (axes.grid_x != phase) out << "% ";
  out << "MakeGridX\t\t\t\t\t\t\t% draw grid X\n";
  if (axes.grid_y != phase) out << "% ";
  out << "MakeGridY\t\t\t\t\t\t\t% draw grid Y\n";
}

}  // namespace quorix
