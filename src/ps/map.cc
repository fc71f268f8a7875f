// The map loop and the grid form of the map.
#include "ps/map.h"

#include <algorithm>
#include <iostream>

#include "data/scan_buffer.h"
#include "driver/settings.h"
#include "ps/closing.h"
#include "ps/color_map.h"
#include "ps/compact_map.h"
#include "ps/layout.h"
#include "ps/ps_out.h"
#include "ps/rods.h"
#include "reader/setup_reader.h"
#include "util/number_format.h"
#include "util/platform.h"

namespace quorix {
namespace {

// An output name starting with '|' goes to a process, so draw_map flushes after every strip for
// the reader to get it at once.
bool output_is_pipe() {
  const auto& name = settings.output_ps_file;
  return name && !name->empty() && (*name)[0] == '|';
}

// The first alignment indices of the two scans, from the flush setting.
void align(std::size_t np, std::size_t nc, std::size_t& i, std::size_t& j) {
  // With np 10 and nc 6, 'C' gives i = 2 and j = 0, and 'R' gives i = 4; any other setting pairs
  // both scans from their first points.
  i = j = 0;
  switch (settings.flush_scans) {
    case 'C':
      if (np < nc)
        j = (nc - np) / 2;
      else
        i = (np - nc) / 2;
      break;
    case 'R':
      if (np < nc)
        j = nc - np;
      else
        i = np - nc;
      break;
    default:
      break;
  }
}

// The stop check between strips: the end of the data, or a key and then Escape at the console.
bool stop_requested(bool have_console) {
  if (setup_reader.at_file_end()) return true;
  // A negative poll means no key is waiting; a key other than Escape is consumed by wait and the
  // map goes on.
  if (!have_console || platform::keys::poll() < 0) return false;
  return platform::keys::wait() == platform::escape_key;
}

}  // namespace

int map_x(double x) { return trunc_to_int(page_x(x)); }

int map_y(double y) { return trunc_to_int(page_y(y)); }

// Each quadrangle joins previous points i and i+1 with current points j and j+1; it is skipped
// when all four corners are out of range, and its gray is that of their mean z.
bool draw_grid_strip(std::size_t np, std::size_t nc, bool& gave_up) {
  const ScanBuffer& b = scan_buffer;
  const bool compact = settings.try_reduce_size;
  bool drawn = false;
  std::size_t i, j;
  align(np, nc, i, j);
  for (; i + 1 < np && j + 1 < nc; ++i, ++j) {
    if (!b.previous_in_range[i] && !b.previous_in_range[i + 1] && !b.current_in_range[j] &&
        !b.current_in_range[j + 1])
      continue;
    drawn = true;
    const double v = gray_of_z(
        (b.previous_z[i] + b.previous_z[i + 1] + b.current_z[j] + b.current_z[j + 1]) * 0.25);
    const long long ax = map_x(b.previous_x[i]), ay = map_y(b.previous_y[i]);
    const long long bx = map_x(b.current_x[j]), by = map_y(b.current_y[j]);
    const long long dx = map_x(b.current_x[j + 1]), dy = map_y(b.current_y[j + 1]);
    const long long ex = map_x(b.previous_x[i + 1]), ey = map_y(b.previous_y[i + 1]);
    // The compact form takes the sides from A onward, while the plain form writes them in reverse
    // order after N: D to E first and A to B last.
    if (compact) {
      emit_compact(Quadrangle{ax, ay, bx - ax, by - ay, dx - bx, dy - by, ex - dx, ey - dy}, v);
    } else {
      write_gray(v);
      ps_out << ax << ' ' << ay << " N " << ex - dx << ' ' << ey - dy << ' ' << dx - bx << ' '
             << dy - by << ' ' << bx - ax << ' ' << by - ay << " h\n";
    }
    // Checked after every quadrangle, so a lasting write failure ends the strip at once.
    if (ps_out.check_output() == OutputState::give_up) {
      std::cerr << "Too much output problems (disk full? disk quota exceeded?) Terminating.\n";
      gave_up = true;
      return drawn;
    }
  }
  return drawn;
}

void draw_map() {
  ps_out.set_fixed(true);
  const bool rods = settings.algorithm;
  if (!rods)
    ps_out << "\n0 w";
  else if (settings.algorithm_TR_width > 0)
    ps_out << "\n";
  else
    ps_out << "\n" << layout.fixed_rod_width << " w";
  ps_out << "\n%quorix_map_begin\n";
  if (rods) start_rods();
  if (!rods && settings.try_reduce_size) start_compact();

  const bool have_console = platform::keys::open();
  const bool pipe = output_is_pipe();
  ScanBuffer& b = scan_buffer;
  std::size_t np = 0, nc = 0;
  bool at_stop_check = false;
  bool restart = true;
  while (restart) {
    restart = false;
    // A run of strips starts with a scan of at least two points.
    bool more = true;
    // Scans with fewer than two points cannot form a quadrangle and are skipped.
    do {
      more = read_scan(np);
    } while (more && np < 2);
    // The data ended before any usable scan, so nothing is drawn.
    if (!more) break;
    b.max_scan_points = std::max<std::uint64_t>(b.max_scan_points, np);
    copy_current_to_previous(np);
    mark_in_range(np);
    copy_current_flags_to_previous(np);

    bool have_previous = false;
    for (;;) {
      if (stop_requested(have_console)) {
        at_stop_check = true;
        break;
      }
      // From the second strip on, the last current scan becomes the previous one.
      if (have_previous) {
        np = nc;
        copy_current_to_previous(np);
      }
      have_previous = true;
      more = read_scan(nc);
      // At the data end a final scan of two or more points is still drawn, and the next stop check
      // then ends the loop.
      if (!more && nc <= 1) break;
      if (nc <= 1) {  // a scan too short to pair: start a new run with the next one
        restart = true;
        break;
      }
      mark_in_range(nc);
      b.max_scan_points = std::max<std::uint64_t>(b.max_scan_points, nc);
      bool gave_up = false;
      const bool drawn = rods ? draw_rod_strip(np, nc) : draw_grid_strip(np, nc, gave_up);
      if (gave_up) break;
      // Flags are copied only after drawing, because the strip reads the previous flags.
      copy_current_flags_to_previous(nc);
      if (drawn) ps_out << "\n";
      if (pipe) ps_out.flush();
    }
  }

  // Final rods are drawn only when a stop check, rather than a short last scan or a write failure,
  // ended the loop.
  if (rods && at_stop_check) draw_final_rods(np, nc);
  if (!rods && settings.try_reduce_size) finish_compact();
  platform::keys::close();
  close_map();
}

}  // namespace quorix
