// The gray-scale legend: a column of labelled boxes, or a bar shaded from the lowest to the
// highest z with its two end values.
#include "render/legend.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "config/config.h"
#include "render/color_map.h"
#include "render/layout.h"
#include "render/prolog.h"
#include "render/document_writer.h"
#include "util/number_format.h"

namespace quorix {

namespace {

// ln 10 cut after twelve decimals, as for the tick steps.
constexpr double ln10_cut = 2.302585092994;

constexpr const char* give_up_message =
    "Too much output problems (disk full? disk quota exceeded? pipe closed?) Terminating.\n";

// The z value a label shows: the power of ten of z when z is a logarithm.
double shown_value(double z) { return settings.logZ != 0 ? std::exp(z * ln10_cut) : z; }

// False, after the report, when the channel gives up.
bool output_usable() {
  if (ps_out.check_output() != OutputState::give_up) return true;
  std::cerr << give_up_message;
  return false;
}

// A column of boxes from the highest z at the top to the lowest at the bottom, one every 10 % of
// the graph height, each labelled below with its z.
void write_discrete_boxes(int levels) {
  const Range range = settings.rangeZ;
  const double dz = (range.to - range.from) / (levels - 1);
  const double px = settings.gray_box_pos.x;
  double py = settings.gray_box_pos.y;
  double z = range.to;
  ps_out << "\t\t\t\t\t\t%now gray boxes with keys\n";
  // One box per level; the count also guards against a dz too small to change z.
  for (int box = 0; box < levels && range.from - dz / 2 < z; ++box) {
    if (z < range.from + dz / 2) z = range.from;  // the last box shows the lower end exactly
    ps_out.set_precision(0);
    const long long left = trunc_to_int(rel_page_x(px));
    const long long right = trunc_to_int(rel_page_x(px + 0.075));
    const long long top = trunc_to_int(rel_page_y(py));
    const long long bottom = trunc_to_int(rel_page_y(py - 0.02));
    write_gray(gray_of_z(z));
    ps_out << left << " " << top << " N " << right - left << " 0 V "
           << " 0 " << bottom - top << " V " << left - right << " 0 s\n";
    py -= 0.06;
    ps_out << "0 G ";
    select_font(2800);
    ps_out << trunc_to_int(rel_page_x(px + 0.0375)) << " " << trunc_to_int(rel_page_y(py))
           << " M (";
    ps_out.set_precision(4);
    ps_out << shown_value(z) << ") Cshow\n";
    if (!output_usable()) return;
    py -= 0.04;
    z -= dz;
  }
}

// A bar whose 1025 strips run through the map's grays from bottom to top, framed, with the
// lowest z below it and the highest above it.
void write_smooth_box() {
  const PaperFormat& paper = settings.paper_format;
  const RealPair graph = settings.graph_rel_size;
  const double bx = trunc_to_int(rel_page_x(settings.gray_box_pos.x));
  const double by = trunc_to_int(rel_page_y(settings.gray_box_pos.y));
  const double sx = trunc_to_int(settings.gray_box_size.x * graph.x * paper.width);
  const double sy = trunc_to_int(settings.gray_box_size.y * graph.y * paper.height);

  ps_out << "\n% Draw Gray Scale Smooth Box\ngsave\n"
            "/imax 1024 def %nb. of discrete steps; increase it if strips are visible\n";
  ps_out << bx << " " << by << " translate " << sx << " " << sy
         << " scale % def. left bottom corner\n";
  ps_out << "% relative size of the box. Then all coordinates of box are from [0,0] up to [1,1]\n"
            "/ystep 1 imax div def %Now local variables; this one is step\n"
            "0 w /y0 0 def /ii 0 def { %counters\n";
  // The strips' values go straight to the colour operator, not through the gray formula.
  if (settings.picture_photo)
    ps_out << "1 y0 sub g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n";
  else
    ps_out << "y0 g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n";
  ps_out << "0 y0 N 1 0 V 0 ystep V -1 0 f\n"
            "/y0 y0 ystep add def /ii ii 1 add def\n"
            "ii imax gt {exit} if } loop\n";
  ps_out << "0 G qxlinewidth " << sy << " div w 0 0 M 1 0 V 0 1 V -1 0 V C stroke\n";

  const double fs = std::min(graph.x, graph.y) * 3200 / paper.font_divisor;
  ps_out << "0.1 0 M 0 G /Helvetica findfont " << trunc_to_int(fs + 0.5)
         << " ScaleFont setfont\ngsave ";
  ps_out.set_precision(6);
  ps_out << 1 / sx << " " << 1 / sy << " scale 0 "
         << -static_cast<long long>(trunc_to_int(fs * 0.5 + 0.5)) << " R ("
         << general_text(shown_value(settings.rangeZ.from), 4)
         << ") showTopAlign grestore\n0.1 1 M ";
  ps_out.set_fixed(true);
  ps_out << 1 / sx << " " << 1 / sy << " scale 0 " << fs << " R ("
         << general_text(shown_value(settings.rangeZ.to), 4) << ") show\ngrestore\n";
  if (!output_usable()) return;
  write_gray(-1);  // the strips bypassed write_gray: forget the map's last value
}

}  // namespace

void write_gray_legend() {
  int& levels = settings.gray_box_levels;
  if (levels == 0) return;
  if (levels < 0) {
    write_smooth_box();
    return;
  }
  if (levels == 1) levels = 2;  // two boxes, for the two ends of the range
  write_discrete_boxes(levels);
}

}  // namespace quorix
