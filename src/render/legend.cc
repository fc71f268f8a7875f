// The gray-scale legend: a column of labelled boxes, or a bar shaded from the lowest to the
// highest z with its two end values.
#include "render/legend.h"

#include <algorithm>
#include <cmath>

#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/prolog.h"
#include "render/ps_text.h"
#include "util/number_format.h"

namespace quorix {

namespace {

constexpr const char* give_up_message =
    "Too much output problems (disk full? disk quota exceeded? pipe closed?) Terminating.\n";

// The z value a label shows: the power of ten of z when z is a logarithm.
double shown_value(const Layout& layout, double z) {
  return layout.log_z ? std::exp(z * ln10_cut) : z;
}

// False, after the report, when the channel gives up.
bool output_usable(DocumentWriter& out, Reporter& reporter) {
  if (out.check_output() != OutputState::give_up) return true;
  reporter.warning(give_up_message);
  return false;
}

// A column of boxes from the highest z at the top to the lowest at the bottom, one every 10 % of
// the graph height, each labelled below with its z.
void write_discrete_boxes(DocumentWriter& out, const LegendStyle& legend, const Layout& layout,
                          ColorMapping& colors, int levels, Reporter& reporter) {
  const Range range = layout.range_z;
  const double dz = (range.to - range.from) / (levels - 1);
  const double px = legend.position.x;
  double py = legend.position.y;
  double z = range.to;
  out << "\t\t\t\t\t\t%now gray boxes with keys\n";
  // One box per level; the count also guards against a dz too small to change z.
  for (int box = 0; box < levels && range.from - dz / 2 < z; ++box) {
    if (z < range.from + dz / 2) z = range.from;  // the last box shows the lower end exactly
    out.set_precision(0);
    const long long left = trunc_to_int(layout.rel_page_x(px));
    const long long right = trunc_to_int(layout.rel_page_x(px + 0.075));
    const long long top = trunc_to_int(layout.rel_page_y(py));
    const long long bottom = trunc_to_int(layout.rel_page_y(py - 0.02));
    colors.write_gray(out, colors.gray_of_z(z));
    out << left << " " << top << " N " << right - left << " 0 V "
           << " 0 " << bottom - top << " V " << left - right << " 0 s\n";
    py -= 0.06;
    out << "0 G ";
    select_font(out, layout, 2800);
    out << trunc_to_int(layout.rel_page_x(px + 0.0375)) << " " << trunc_to_int(layout.rel_page_y(py))
           << " M (";
    out.set_precision(4);
    out << shown_value(layout, z) << ") Cshow\n";
    if (!output_usable(out, reporter)) return;
    py -= 0.04;
    z -= dz;
  }
}

// A column of boxes of a categorical palette's keys, the highest key at the top, each labelled
// below with its label, else its number, placed as the discrete boxes are.
void write_key_boxes(DocumentWriter& out, const LegendStyle& legend, const Layout& layout,
                     ColorMapping& colors, Reporter& reporter) {
  const double px = legend.position.x;
  double py = legend.position.y;
  out << "\t\t\t\t\t\t%now the palette's keys\n";
  const std::vector<CptKey>& keys = layout.palette_keys;
  for (std::size_t k = keys.size(); k-- > 0;) {
    out.set_precision(0);
    const long long left = trunc_to_int(layout.rel_page_x(px));
    const long long right = trunc_to_int(layout.rel_page_x(px + 0.075));
    const long long top = trunc_to_int(layout.rel_page_y(py));
    const long long bottom = trunc_to_int(layout.rel_page_y(py - 0.02));
    colors.write_gray(out, key_gray(k));
    out << left << " " << top << " N " << right - left << " 0 V "
        << " 0 " << bottom - top << " V " << left - right << " 0 s\n";
    py -= 0.06;
    out << "0 G ";
    select_font(out, layout, 2800);
    std::string label;
    append_escaped(label, keys[k].label.empty() ? std::to_string(keys[k].key) : keys[k].label);
    out << trunc_to_int(layout.rel_page_x(px + 0.0375)) << " "
        << trunc_to_int(layout.rel_page_y(py)) << " M (" << label << ") Cshow\n";
    if (!output_usable(out, reporter)) return;
    py -= 0.04;
  }
}

// The smooth box's rectangle: whole page units, as the box is written.
LevelBar box_of(const LegendStyle& legend, const Layout& layout) {
  const PaperFormat& paper = layout.paper;
  const RealPair graph = layout.graph_size;
  return {static_cast<double>(trunc_to_int(layout.rel_page_x(legend.position.x))),
          static_cast<double>(trunc_to_int(layout.rel_page_y(legend.position.y))),
          static_cast<double>(trunc_to_int(legend.size.x * graph.x * paper.width)),
          static_cast<double>(trunc_to_int(legend.size.y * graph.y * paper.height))};
}

// A bar whose 1025 strips run through the map's grays from bottom to top, framed, with the
// lowest z below it and the highest above it.
void write_smooth_box(DocumentWriter& out, const LegendStyle& legend, bool negative,
                      const Layout& layout, ColorMapping& colors, Reporter& reporter) {
  const PaperFormat& paper = layout.paper;
  const LevelBar box = box_of(legend, layout);
  const double bx = box.left, by = box.bottom, sx = box.width, sy = box.length;

  out << "\n% Draw Gray Scale Smooth Box\ngsave\n"
            "/imax 1024 def %nb. of discrete steps; increase it if strips are visible\n";
  out << bx << " " << by << " translate " << sx << " " << sy
         << " scale % def. left bottom corner\n";
  out << "% relative size of the box. Then all coordinates of box are from [0,0] up to [1,1]\n"
            "/ystep 1 imax div def %Now local variables; this one is step\n"
            "0 w /y0 0 def /ii 0 def { %counters\n";
  // The strips' values go straight to the colour operator, not through the gray formula.
  if (negative)
    out << "1 y0 sub g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n";
  else
    out << "y0 g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n";
  out << "0 y0 N 1 0 V 0 ystep V -1 0 f\n"
            "/y0 y0 ystep add def /ii ii 1 add def\n"
            "ii imax gt {exit} if } loop\n";
  out << "0 G qxlinewidth " << sy << " div w 0 0 M 1 0 V 0 1 V -1 0 V C stroke\n";

  const RealPair letters = layout.font_basis;
  const double fs = std::min(letters.x, letters.y) * 3200 / paper.font_divisor;
  out << "0.1 0 M 0 G /Helvetica findfont " << trunc_to_int(fs + 0.5)
         << " ScaleFont setfont\ngsave ";
  out.set_precision(6);
  out << 1 / sx << " " << 1 / sy << " scale 0 "
      << -static_cast<long long>(trunc_to_int(fs * 0.5 + 0.5)) << " R ("
      << general_text(shown_value(layout, layout.range_z.from), 4)
      << ") showTopAlign grestore\n0.1 1 M ";
  out.set_fixed(true);
  out << 1 / sx << " " << 1 / sy << " scale 0 " << fs << " R ("
      << general_text(shown_value(layout, layout.range_z.to), 4) << ") show\ngrestore\n";
  if (!output_usable(out, reporter)) return;
  colors.write_gray(out, -1);  // the strips bypassed write_gray: forget the map's last value
}

}  // namespace

std::optional<LevelBar> smooth_box_bar(const LegendStyle& legend, const Layout& layout) {
  if (layout.legend_levels >= 0 || layout.keyed_palette) return std::nullopt;
  return box_of(legend, layout);
}

void write_gray_legend(DocumentWriter& out, const LegendStyle& legend, bool negative,
                       const Layout& layout, ColorMapping& colors, Reporter& reporter) {
  const int levels = layout.legend_levels;
  if (levels == 0) return;
  if (layout.keyed_palette) {
    write_key_boxes(out, legend, layout, colors, reporter);
    return;
  }
  if (levels < 0) {
    write_smooth_box(out, legend, negative, layout, colors, reporter);
    return;
  }
  write_discrete_boxes(out, legend, layout, colors, levels, reporter);
}

}  // namespace quorix
