// The end of the page after the map.
#include "render/page_end.h"

#include "render/axes.h"
#include "render/colorbar.h"
#include "render/document_writer.h"
#include "render/legend.h"

namespace quorix {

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

  if (config.page.frame) {
    const long long left = layout.left, right = layout.right;
    const long long bottom = layout.bottom, top = layout.top;
    out << "\n0 G qxlinewidth w\t\t\t%now boundary around the graph\n"
        << left << ' ' << bottom << " N " << right - left << ' ' << 0 << " V " << 0 << ' '
        << top - bottom << " V " << left - right << ' ' << 0 << " V C stroke\n";
  }
}

}  // namespace quorix
