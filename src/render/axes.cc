// Axis ticks with their labels, minor ticks and grids, written as procedures of the document.
#include "render/axes.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "render/layout.h"
#include "render/prolog.h"
#include "render/document_writer.h"
#include "util/number_format.h"

namespace quorix {

AxesState axes_state;

namespace {

// ln 10 cut after twelve decimals; the powers of ten of the automatic steps carry its tiny error.
constexpr double ln10_cut = 2.302585092994;

// An axis that would get more ticks than this (a user step tiny against the range) gets none:
// its labels could not be read, and the document would grow without bound.
constexpr int max_ticks = 10000;

// The most lines one row of grid lines or minor ticks may ask for; the document's loop would
// otherwise keep the PostScript interpreter busy for ages.
constexpr double max_row_lines = 100000;

// What one axis reads, and through its references updates; the y axis is the x axis's twin.
struct Axis {
  bool is_x;
  Range range;
  TickRange& ticks;
  bool& user_ticks;
  double minor_freq;
  int where_minor;
  bool major_grid;
  double (*page)(double);  // data value to page coordinate along the axis
};

// The ticks of one axis as chosen.
struct TickSet {
  double from;
  double step;
  double to;
  double last;    // no tick lies beyond this value
  bool drawable;  // false: the axis has no ticks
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

// Chooses the ticks of an axis and stores them into its tick setting.
TickSet choose_ticks(const Axis& axis) {
  double from = axis.range.from;
  double to = axis.range.to;
  double step = 0;
  if (!axis.user_ticks) {
    step = automatic_step(from, to);
  } else {
    from = axis.ticks.from;
    to = axis.ticks.to;
    step = axis.ticks.step > 0 ? axis.ticks.step : automatic_step(from, to);
  }
  // User ticks that start before the range are given up for the range's start.
  if (axis.user_ticks && axis.range.from > from) {
    axis.user_ticks = false;
    from = axis.range.from;
  }
  const bool stepped = step > 0 && std::isfinite(step);
  if (!axis.user_ticks && stepped) {
    from = std::ceil(from / step - 0.00001) * step;
    to = std::floor(to / step + 0.00001) * step;
  }
  axis.ticks = {from, step, to};

  const double last = std::min(to, axis.range.to) + step * 0.000001;
  const bool drawable = stepped && from <= to && (last - from) / step <= max_ticks;
  return {from, step, to, last, drawable};
}

// Half the sum of 2 % of the graph height and 2 % of its width, each cut to whole units.
long long tick_length() {
  const long long height_part = trunc_to_int(rel_page_y(0.02) - rel_page_y(0));
  const long long width_part = trunc_to_int(rel_page_x(0.02) - rel_page_x(0));
  return (height_part + width_part) / 2;
}

// Writes TicsX or TicsY; returns the number of ticks it draws.
int write_tick_procedure(const Axis& axis, const TickSet& ticks, long long length) {
  ps_out << (axis.is_x ? "/TicsX {\t\t% define ticks on x axis\n"
                       : "/TicsY {\t\t% define ticks on y axis\n")
         << "0 G 5 qxlinewidth w ";
  select_font(4500);
  ps_out << "\n";
  select_font(3000);  // the labels' font
  ps_out << "\n";

  const bool out = settings.ticks_out;
  const long long tick = out ? -length : length;            // the tick, from the edge
  const long long label_gap = out ? -length : -2 * length;  // then on to the label's top
  const long long mirrored = out ? length : -length;        // the tick on the opposite edge
  int count = 0;
  // The count of ticks is bounded by the choice of the tick set; the loop's own bound is a guard.
  for (int k = 0; k <= max_ticks + 1; ++k) {
    double v = ticks.from + k * ticks.step;  // afresh for each tick: no sum of rounding errors
    if (!(v <= ticks.last)) break;
    if (std::fabs(v) < ticks.step * 1e-14) v = 0;  // the tick at zero is labelled 0
    const int position = floor_to_int(axis.page(v));
    if (axis.is_x) {
      ps_out << position << " " << layout.bottom << " M 0 " << tick << " V 0 " << label_gap
             << " R (" << v << ") CshowTopAlign\n";
      if (axis.where_minor == 2)
        ps_out << "\t" << position << " " << layout.top << " M 0 " << mirrored << " V\n";
    } else {
      ps_out << layout.left << " " << position << " M " << tick << " 0 V " << label_gap << " 0 R ("
             << v << ") "
             << (settings.vertical_yticks_labels ? "RotateCshow\n" : "RshowMidAlign\n");
      if (axis.where_minor == 2)
        ps_out << "\t" << layout.right << " " << position << " M " << mirrored << " 0 V\n";
    }
    ++count;
  }
  ps_out << "stroke} def\n";
  return count;
}

// Writes DrawGridX and MakeGridX, or their y twins.
void write_grid_procedures(const Axis& axis, const TickSet& ticks, int count) {
  // Grid lines at the major ticks, or at the minor positions; a frequency below 0.005, one that
  // is not a number, or one asking for more lines than a row may hold gives the major positions.
  double freq = axis.major_grid || axis.minor_freq < 0.005 ? 1 : axis.minor_freq;
  if (!std::isfinite(freq) || (count - 1) * freq > max_row_lines) freq = 1;
  const int step = trunc_to_int((axis.page(ticks.step) - axis.page(0)) / freq);
  const int start = trunc_to_int(axis.page(ticks.from - ticks.step / freq));
  const int imax = trunc_to_int((count - 1) * freq);
  if (axis.is_x) {
    const int line_length = trunc_to_int(rel_page_y(1) - rel_page_y(0));
    ps_out << "/DrawGridX {\t\t\t\t\t\t\t% define grid x\n"
              "gsave qxlinewidth w 0 G\n"
              "GridStartPosMain GridStartPos M "
              "/ii 0 def % nb of grid lines, counter\n"
              "{GridStep 0 R gsave 0 GridLineLen V stroke grestore\n"
              "/ii ii 1 add def ii imax gt {exit} if } loop\n"
              "grestore } def % end of grid x\n";
    ps_out << "/MakeGridX { /GridStartPos " << layout.bottom << " def/GridStartPosMain " << start
           << "\ndef /GridLineLen " << line_length << " def /GridStep " << step << " def /imax "
           << imax << " def DrawGridX } def\n";
  } else {
    const int line_length = trunc_to_int(rel_page_x(1) - rel_page_x(0));
    ps_out << "/DrawGridY {\t\t\t\t\t\t\t% define grid y\n"
              "gsave qxlinewidth w 0 G\n"
              "GridStartPos GridStartPosMain M "
              "/ii 0 def % nb of grid lines, counter\n"
              "{0 GridStep R gsave GridLineLen 0 V stroke grestore\n"
              "/ii ii 1 add def ii imax gt {exit} if } loop\n"
              "grestore } def % end of grid y\n";
    ps_out << "/MakeGridY {/GridStartPos " << layout.left << " def/GridStartPosMain " << start
           << "\ndef /GridLineLen " << line_length << " def /GridStep " << step << " def /imax "
           << imax << " def DrawGridY } def\n";
  }
}

// Draws the minor ticks through DrawGridX or DrawGridY, on one or both edges or (commented out)
// on none.
void write_minor_ticks(const Axis& axis, const TickSet& ticks, int count, long long length) {
  const double freq = axis.minor_freq;
  // A frequency of 0, a negative one or one that is not finite gives no minor step, and one that
  // asks for more ticks than a row may hold is refused as well: such minor ticks are left out.
  if (!(freq > 0) || !std::isfinite(freq) || (count - 1) * freq > max_row_lines) return;
  const int step = trunc_to_int((axis.page(ticks.step) - axis.page(0)) / freq);
  const int imax = trunc_to_int((count - 1) * freq);
  const int start = trunc_to_int(axis.page(ticks.from - ticks.step / freq));
  const long long half = length / 2;
  const long long outward = settings.ticks_out ? -half : half;  // from the axis edge
  const long long opposite = -outward;                          // from the opposite edge
  ps_out << "/GridStartPosMain " << start << " def /GridStep " << step << " def /imax " << imax
         << (axis.is_x ? " def\t% minor ticks x\n" : " def\t% minor ticks y\n");
  if (axis.where_minor == 0) ps_out << "%";
  ps_out << "/GridStartPos " << (axis.is_x ? layout.bottom : layout.left) << " def /GridLineLen "
         << outward << (axis.is_x ? " def DrawGridX\t\t% down\n" : " def DrawGridY\t\t% left\n");
  if (axis.where_minor != 2) ps_out << "%";
  ps_out << "/GridStartPos " << (axis.is_x ? layout.top : layout.right) << " def /GridLineLen "
         << opposite << (axis.is_x ? " def DrawGridX\t\t% up\n" : " def DrawGridY\t\t% right\n");
}

void write_axis(const Axis& axis) {
  const TickSet ticks = choose_ticks(axis);
  if (!ticks.drawable) {
    // The closing calls both tick procedures, so an axis without ticks still defines its own.
    ps_out << (axis.is_x ? "/TicsX {} def\n/MakeGridX {} def\n"
                         : "/TicsY {} def\n/MakeGridY {} def\n");
    return;
  }
  const long long length = tick_length();
  const int count = write_tick_procedure(axis, ticks, length);
  write_grid_procedures(axis, ticks, count);
  write_minor_ticks(axis, ticks, count, length);
}

}  // namespace

void write_x_axis() {
  write_axis({true, settings.rangeX, settings.ticks_x_range, settings.user_ticks_x,
              settings.minor_x_freq, settings.where_minorX, settings.major_gridX, page_x});
}

void write_y_axis() {
  write_axis({false, settings.rangeY, settings.ticks_y_range, settings.user_ticks_y,
              settings.minor_y_freq, settings.where_minorY, settings.major_gridY, page_y});
}

void write_grid_calls() {
  const bool before = axes_state.grid_phase_before;
  const auto active = [before](int when) { return before ? when == 1 : when == 2; };
  if (!active(settings.when_gridX)) ps_out << "% ";
  ps_out << "MakeGridX\t\t\t\t\t\t\t% draw grid X\n";
  if (!active(settings.when_gridY)) ps_out << "% ";
  ps_out << "MakeGridY\t\t\t\t\t\t\t% draw grid Y\n";
  axes_state.grid_phase_before = false;
}

}  // namespace quorix
