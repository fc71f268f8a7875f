// Closing the map and the document.
#include "render/page_end.h"

#include <iostream>

#include "input/scan_reader.h"
#include "config/config.h"
#include "render/axes.h"
#include "render/layout.h"
#include "render/legend.h"
#include "render/prolog.h"
#include "render/document_writer.h"
#include "input/text_reader.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace quorix {

void close_map() {
  // The console gets its mode back first: the closing may wait for ENTER on it.
  platform::keys::close();
  ps_out << "%quorix_map_end\n"
         << "grestore\t% terminate clipping\n\n";
  write_grid_calls();
  ps_out << "TicsX\nTicsY\n";
  write_gray_legend();

  if (settings.draw_graph_boundary != 0) {
    const long long left = layout.left, right = layout.right;
    const long long bottom = layout.bottom, top = layout.top;
    ps_out << "\n0 G qxlinewidth w\t\t\t%now boundary around the graph\n"
           << left << ' ' << bottom << " N " << right - left << ' ' << 0 << " V " << 0 << ' '
           << top - bottom << " V " << left - right << ' ' << 0 << " V C stroke\n";
  }

  std::cerr << "Data file has " << static_cast<unsigned long long>(setup_reader.line_number)
            << " lines and " << scan_buffer.scans_read << " scans, max. nb of pts in one scan "
            << scan_buffer.max_scan_points << "\n";
  std::cerr.flush();
  setup_reader.close();

  write_page_end();
  if (ps_out.opened) {
    const auto& name = settings.output_ps_file;
    if (name && !name->empty() && (*name)[0] == '|') {
      ps_out.flush();
      std::cout << "Whole picture drawn. ";
      press_enter_to_continue();
    } else {
      write_showpage();
    }
    ps_out.close();
  }

  if (settings.wait_before_close) {
    std::cerr << "Whole picture drawn. Press <return or Ctrl/C> to continue...\n";
    std::cerr.flush();
    discard_input_line();
  }
}

}  // namespace quorix
