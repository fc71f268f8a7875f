// The map loop and the grid form of the map.
#include "render/map.h"

#include <algorithm>
#include <iostream>
#include <new>

#include "input/scan_reader.h"
#include "config/config.h"
#include "render/page_end.h"
#include "render/color_map.h"
#include "render/compact_map.h"
#include "render/layout.h"
#include "render/document_writer.h"
#include "render/rods.h"
#include "input/text_reader.h"
#include "platform/console.h"
#include "util/number_format.h"
#include "platform/platform.h"

namespace quorix {

PageScans page_scans;

namespace {

// Longest quadrangle line: eight integers and the operators between them.
constexpr std::size_t quadrangle_line_room = 8 * max_integer_chars + 16;

// The page arrays keep the capacity of the scan buffers, so that every index the strips and rods
// may read has an element.
void fit_page_scans() {
  const std::size_t capacity = scan_buffer.capacity;
  if (page_scans.current.size() >= capacity && page_scans.previous.size() >= capacity) return;
  try {
    page_scans.current.resize(capacity);
    page_scans.previous.resize(capacity);
  } catch (const std::bad_alloc&) {
    std::cerr << "Not enough memory, sorry.\n";
    close_map();
    exit_program(1);
  }
}

// Marks the current scan's points in range and maps them to the page.
void mark_current_scan(std::size_t count) {
  mark_in_range(count);
  fit_page_scans();
  const ScanBuffer& b = scan_buffer;
  PagePoint* page = page_scans.current.data();
  for (std::size_t i = 0; i < count; ++i) page[i] = map_point(b.current_x[i], b.current_y[i]);
}

// Hands the in-range flags and page points of the current scan to the previous one.
void keep_current_marks(std::size_t count) {
  copy_current_flags_to_previous(count);
  std::copy_n(page_scans.current.begin(), count, page_scans.previous.begin());
}

bool output_is_pipe() {
  const auto& name = settings.output_ps_file;
  return name && !name->empty() && (*name)[0] == '|';
}

// The first alignment indices of the two scans, from the flush setting.
void align(std::size_t np, std::size_t nc, std::size_t& i, std::size_t& j) {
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
  if (!have_console || platform::keys::poll() < 0) return false;
  return platform::keys::wait() == platform::escape_key;
}

}  // namespace

int map_x(double x) { return trunc_to_int(page_x(x)); }

int map_y(double y) { return trunc_to_int(page_y(y)); }

bool draw_grid_strip(std::size_t np, std::size_t nc, bool& gave_up) {
  const ScanBuffer& scans = scan_buffer;
  const PagePoint* const previous = page_scans.previous.data();
  const PagePoint* const current = page_scans.current.data();
  const bool compact = settings.try_reduce_size;
  bool drawn = false;
  std::size_t i, j;
  align(np, nc, i, j);
  for (; i + 1 < np && j + 1 < nc; ++i, ++j) {
    if (!scans.previous_in_range[i] && !scans.previous_in_range[i + 1] &&
        !scans.current_in_range[j] && !scans.current_in_range[j + 1])
      continue;
    // Corners A = P[i], B = C[j], D = C[j + 1], E = P[i + 1]. A side is the difference of two
    // 32-bit coordinates, which needs 64 bits.
    const PagePoint a = previous[i], b = current[j], d = current[j + 1], e = previous[i + 1];
    if (!(a.on_page && b.on_page && d.on_page && e.on_page)) continue;
    drawn = true;
    const double v = gray_of_z((scans.previous_z[i] + scans.previous_z[i + 1] + scans.current_z[j] +
                                scans.current_z[j + 1]) *
                               0.25);
    const auto side = [](int to, int from) { return static_cast<long long>(to) - from; };
    const long long ax = a.x, ay = a.y;
    const long long ab_x = side(b.x, a.x), ab_y = side(b.y, a.y);
    const long long bd_x = side(d.x, b.x), bd_y = side(d.y, b.y);
    const long long de_x = side(e.x, d.x), de_y = side(e.y, d.y);
    if (compact) {
      emit_compact(Quadrangle{ax, ay, ab_x, ab_y, bd_x, bd_y, de_x, de_y}, v);
    } else {
      write_gray(v);
      // "Ax Ay N DEx DEy BDx BDy ABx ABy h": the moves from the top of the stack down.
      ClaimedText line{ps_out.claim(quadrangle_line_room)};
      line << ax << ' ' << ay << " N " << de_x << ' ' << de_y << ' ' << bd_x << ' ' << bd_y << ' '
           << ab_x << ' ' << ab_y << " h\n";
      ps_out.commit(line.out);
    }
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

  // While the data are typed at the terminal, the key mode would cut them off (a read with
  // nothing typed yet returns at once, which looks like the end of the data) and hide them.
  const bool data_typed = setup_reader.reads_standard_input() && platform::is_terminal(0);
  const bool have_console = !data_typed && platform::keys::open();
  const bool pipe = output_is_pipe();
  ScanBuffer& b = scan_buffer;
  std::size_t np = 0, nc = 0;
  bool at_stop_check = false;
  bool have_previous = false;  // The current run has paired a scan with the one before it.
  bool restart = true;
  while (restart) {
    restart = false;
    // A run of strips starts with a scan of at least two points.
    bool more = true;
    do {
      more = read_scan(np);
    } while (more && np < 2);
    if (!more) break;
    b.max_scan_points = std::max<std::uint64_t>(b.max_scan_points, np);
    copy_current_to_previous(np);
    mark_current_scan(np);
    keep_current_marks(np);

    have_previous = false;
    for (;;) {
      if (stop_requested(have_console)) {
        at_stop_check = true;
        break;
      }
      if (have_previous) {
        np = nc;
        copy_current_to_previous(np);
      }
      have_previous = true;
      more = read_scan(nc);
      if (!more && nc <= 1) break;
      if (nc <= 1) {  // a scan too short to pair: start a new run with the next one
        restart = true;
        break;
      }
      mark_current_scan(nc);
      b.max_scan_points = std::max<std::uint64_t>(b.max_scan_points, nc);
      bool gave_up = false;
      const bool drawn = rods ? draw_rod_strip(np, nc) : draw_grid_strip(np, nc, gave_up);
      if (gave_up) break;
      keep_current_marks(nc);
      if (drawn) ps_out << "\n";
      if (pipe) ps_out.flush();
    }
  }

  // A run of a single scan (the whole data, or the scans after a short one) draws no rods.
  if (rods && at_stop_check && have_previous) draw_final_rods(np, nc);
  if (!rods && settings.try_reduce_size) finish_compact();
  close_map();
}

}  // namespace quorix
