// The end of the page after the map.
#include "render/page_end.h"

#include <cmath>
#include <optional>

#include "render/axes.h"
#include "render/color_map.h"
#include "render/colorbar.h"
#include "render/contour_layer.h"
#include "render/document_writer.h"
#include "render/legend.h"

namespace quorix {

namespace {

// The contour levels across the colour bar or the legend's smooth box, where the bar shows
// their colours. (Discrete boxes and a categorical palette's keys have no place between values.)
void write_contour_marks(DocumentWriter& out, const Config& config, const Layout& layout,
                         ColorMapping& colors) {
  if (!config.map.contours.levels || layout.keyed_palette) return;
  const ContourLevelSet levels = contour_level_set(config.map.contours, layout);
  const auto color_z = [&layout](double v) { return layout.log_z ? std::log10(v) : v; };
  if (config.legend.colorbar) {
    const ColorbarFrame frame =
        place_colorbar(config.legend, config.page.font_scale, layout,
                       colorbar_ticks(layout, layout.data_range_z.from, layout.data_range_z.to));
    const Range z = layout.range_z;
    write_level_marks(out, config.map.contours, levels,
                      {frame.left, frame.bottom, frame.width, frame.length},
                      [&](double v) { return (color_z(v) - z.from) / (z.to - z.from); });
  } else if (const std::optional<LevelBar> box = smooth_box_bar(config.legend, layout)) {
    // The box shows gray value y at its height y, turned over in a negative image.
    const bool negative = config.map.negative;
    write_level_marks(out, config.map.contours, levels, *box, [&](double v) {
      const double gray = colors.gray_of_z(color_z(v));
      return negative ? 1 - gray : gray;
    });
  }
}

}  // namespace

void write_map_end(DocumentWriter& out, const Config& config, const Layout& layout,
                   ColorMapping& colors, Reporter& reporter) {
  out << "%quorix_map_end\n"
      << "grestore\t% terminate clipping\n\n";
  write_grid_calls(out, config.axes, GridTime::after_map);
  out << "TicsX\nTicsY\n";
  if (config.legend.colorbar)
    write_colorbar(out, config.legend, config.page.font_scale, layout, colors);
  else
    write_gray_legend(out, config.legend, config.map.negative, layout, colors, reporter);
  write_contour_marks(out, config, layout, colors);

  if (config.page.frame) {
    const long long left = layout.left, right = layout.right;
    const long long bottom = layout.bottom, top = layout.top;
    out << "\n0 G qxlinewidth w\t\t\t%now boundary around the graph\n"
        << left << ' ' << bottom << " N " << right - left << ' ' << 0 << " V " << 0 << ' '
        << top - bottom << " V " << left - right << ' ' << 0 << " V C stroke\n";
  }
}

}  // namespace quorix
