// The compact grid map. Each quadrangle is one line of relative moves; when consecutive lines
// end alike, the common ending becomes the procedure x and the lines call it. One line is held
// back until the next shows whether the two share an ending.
#include "render/compact_map.h"

#include <array>
#include <string_view>

#include <algorithm>

#include "render/color_map.h"
#include "render/document_writer.h"

namespace quorix {
namespace {

// "Ax Ay N ABx ABy V BDx BDy V DEx DEy f"
void format_line(const Quadrangle& q, CompactGridMap::LineText& line) {
  char* out = line.chars.data();
  char* const end = out + line.chars.size();
  const auto number = [&](long long value) { out = format_integer(out, end, value); };
  const auto text = [&](std::string_view piece) {
    for (char c : piece) *out++ = c;
  };
  number(q.ax);
  text(" ");
  number(q.ay);
  text(" N ");
  number(q.ab_x);
  text(" ");
  number(q.ab_y);
  text(" V ");
  number(q.bd_x);
  text(" ");
  number(q.bd_y);
  text(" V ");
  number(q.de_x);
  text(" ");
  number(q.de_y);
  text(" f");
  line.size = static_cast<std::size_t>(out - line.chars.data());
}

}  // namespace

void CompactGridMap::write_calling(std::optional<double> gray, double light,
                                   std::string_view line, std::size_t cut) {
  colors_.write_cell(out_, gray, light);
  out_ << line.substr(0, line.size() - cut) << "x\n";
}

bool CompactGridMap::draw_strip(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  if (cells_on_points()) return draw_point_cells(prev, cur, gave_up);
  return draw_quadrangles(prev, cur, gave_up,
                          [this](const Quadrangle& q, std::optional<double> gray, double light) {
                            write_quadrangle(q, gray, light);
                          });
}

void CompactGridMap::write_quadrangle(const Quadrangle& quadrangle, std::optional<double> gray,
                                      double light) {
  CompactState& compact = state_;
  LineText line;
  format_line(quadrangle, line);
  const std::string_view l = line.view();

  if (compact.body_active) {
    const std::string_view body = compact.body.view();
    if (l.size() > body.size() && l.ends_with(body) && l[l.size() - body.size() - 1] == ' ') {
      write_calling(gray, light, l, body.size());
      return;
    }
    compact.pending = line;
    compact.has_pending = true;
    compact.pending_gray = gray;
    compact.pending_light = light;
    compact.body_active = false;
    return;
  }
  if (!compact.has_pending) {
    compact.pending = line;
    compact.has_pending = true;
    compact.pending_gray = gray;
    compact.pending_light = light;
    return;
  }

  // The shared ending: compare backwards from the characters before the final " f", then move
  // forward to a token boundary so that the ending is made of whole tokens.
  const std::string_view p = compact.pending.view();
  std::size_t k = 0;
  while (k + 2 < p.size() && k + 2 < l.size() && p[p.size() - 3 - k] == l[l.size() - 3 - k]) ++k;
  const std::size_t start = l.find(' ', l.size() - 2 - k);
  const std::size_t shared = l.size() - start;

  if (shared <= 5) {  // too short to be worth a procedure
    colors_.write_cell(out_, compact.pending_gray, compact.pending_light);
    out_ << p << '\n';
    compact.pending = line;
    compact.pending_gray = gray;
    compact.pending_light = light;
    return;
  }
  compact.body.size = shared - 1;
  std::copy(l.begin() + static_cast<std::ptrdiff_t>(start) + 1, l.end(),
            compact.body.chars.begin());
  const std::string_view body = compact.body.view();
  out_ << "/x {" << body << "} D\n";
  write_calling(compact.pending_gray, compact.pending_light, p, body.size());
  write_calling(gray, light, l, body.size());
  compact.body_active = true;
  compact.has_pending = false;
}

void CompactGridMap::finish() {
  draw_last_point_cells();
  CompactState& compact = state_;
  if (!compact.has_pending) return;
  colors_.write_cell(out_, compact.pending_gray, compact.pending_light);
  out_ << compact.pending.view() << '\n';
  compact.has_pending = false;
}

}  // namespace quorix
