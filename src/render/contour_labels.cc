// Contour labels: nearly straight places along each line, clear of the labels placed before,
// and the gaps under them.
#include "render/contour_labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "render/document_writer.h"
#include "render/ps_text.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// In units of the font size: the line left out at each end of the text, the line beyond the gap
// that must be straight too, and half the height of a label's box (the digits rise 0.72 above
// their base line, and the box leaves a little room above and below them).
constexpr double gap_margin = 0.25;
constexpr double straight_margin = 0.5;
constexpr double half_height = 0.5;

// The stretch under a label and its margins is nearly straight when the chords between nine
// points evenly along it turn by no more than this in all, and the chord from end to end is
// at least this part of the stretch's length (which a zigzag finer than the chords fails).
constexpr double most_turning = std::numbers::pi / 6;  // 30 degrees
constexpr double least_chord = 0.9;
constexpr int chords = 8;

// Places along a line are tried this part of the font size apart.
constexpr double search_step = 0.25;

// The grid of remembered labels has cells about four font sizes wide (a label's length), but
// never more than this many along a side.
constexpr double cell_fonts = 4;
constexpr int most_cells = 256;

// The angle between two directions, 0 to pi.
double turn(double ax, double ay, double bx, double by) {
  return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
}

// Whether two boxes overlap: no axis of either separates them.
bool overlap(double dx, double dy, double ux1, double uy1, double a1, double b1, double ux2,
             double uy2, double a2, double b2) {
  const double axes[4][2] = {{ux1, uy1}, {-uy1, ux1}, {ux2, uy2}, {-uy2, ux2}};
  for (const auto& n : axes) {
    const double r1 =
        a1 * std::fabs(ux1 * n[0] + uy1 * n[1]) + b1 * std::fabs(-uy1 * n[0] + ux1 * n[1]);
    const double r2 =
        a2 * std::fabs(ux2 * n[0] + uy2 * n[1]) + b2 * std::fabs(-uy2 * n[0] + ux2 * n[1]);
    if (std::fabs(dx * n[0] + dy * n[1]) >= r1 + r2) return false;
  }
  return true;
}

// Whether the segment from (ax, ay) to (bx, by), given relative to a box's centre, crosses the
// box of direction (ux, uy), half length `a` and half height `b`: the segment in the box's own
// axes, clipped to it.
bool crosses(double ax, double ay, double bx, double by, double ux, double uy, double a, double b) {
  double p0 = ax * ux + ay * uy, q0 = -ax * uy + ay * ux;
  const double dp = (bx * ux + by * uy) - p0, dq = (-bx * uy + by * ux) - q0;
  double t0 = 0, t1 = 1;
  const auto clip = [&](double start, double delta, double half) {
    // Keeps the part of [t0, t1] where |start + t delta| < half.
    if (delta == 0) return std::fabs(start) < half;
    double enter = (-half - start) / delta, leave = (half - start) / delta;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 < t1;
  };
  return clip(p0, dp, a) && clip(q0, dq, b);
}

}  // namespace

ContourLabeller::ContourLabeller(const BoundingBox& graph, double font_size, double spacing)
    : graph_{std::min(graph.x0, graph.x1), std::min(graph.y0, graph.y1),
             std::max(graph.x0, graph.x1), std::max(graph.y0, graph.y1)},
      font_size_(font_size),
      spacing_(std::max(spacing, font_size)) {
  if (!(font_size_ > 0) || !std::isfinite(font_size_)) return;  // no label will fit
  const double width = graph_.x1 - graph_.x0, height = graph_.y1 - graph_.y0;
  cell_size_ = std::max({cell_fonts * font_size_, width / most_cells, height / most_cells});
  columns_ = std::clamp(static_cast<int>(std::ceil(width / cell_size_)), 1, most_cells);
  rows_ = std::clamp(static_cast<int>(std::ceil(height / cell_size_)), 1, most_cells);
  cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
}

void ContourLabeller::measure(std::span<const ContourPoint> line, bool closed) {
  line_ = line;
  closed_ = closed;
  lengths_.clear();
  double length = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i > 0) length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    lengths_.push_back(length);
  }
  if (closed && !line.empty())
    length += std::hypot(line.front().x - line.back().x, line.front().y - line.back().y);
  if (closed) lengths_.push_back(length);
  total_ = length;
}

ContourPoint ContourLabeller::point_at(double length) const {
  if (closed_) {
    length -= std::floor(length / total_) * total_;
    length = std::min(length, total_);
  }
  // The segment from point i to point i + 1 (the first point again, after a closed line's last).
  const std::size_t segments = lengths_.size() - 1;
  const std::size_t after = static_cast<std::size_t>(
      std::upper_bound(lengths_.begin(), lengths_.end(), length) - lengths_.begin());
  const std::size_t i = std::min(after == 0 ? 0 : after - 1, segments - 1);
  const ContourPoint& a = line_[i];
  const ContourPoint& b = line_[(i + 1) % line_.size()];
  const double span = lengths_[i + 1] - lengths_[i];
  if (!(span > 0)) return a;
  const double t = std::clamp((length - lengths_[i]) / span, 0.0, 1.0);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool ContourLabeller::straight(double from, double to) const {
  ContourPoint points[chords + 1];
  for (int k = 0; k <= chords; ++k) points[k] = point_at(from + (to - from) * k / chords);
  const double chord = std::hypot(points[chords].x - points[0].x, points[chords].y - points[0].y);
  if (!(chord >= least_chord * (to - from))) return false;
  double turning = 0;
  for (int k = 1; k < chords; ++k) {
    const double ax = points[k].x - points[k - 1].x, ay = points[k].y - points[k - 1].y;
    const double bx = points[k + 1].x - points[k].x, by = points[k + 1].y - points[k].y;
    // A chord of no length (the line folds back on itself) has no direction: not straight.
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return false;
    turning += turn(ax, ay, bx, by);
  }
  return turning <= most_turning;
}

bool ContourLabeller::fit(double centre, Box& box) const {
  const double reach = text_length_ / 2 + straight_margin * font_size_;
  if (!straight(centre - reach, centre + reach)) return false;
  // The text lies along the chord between the gap's ends, centred between them.
  const ContourPoint a = point_at(centre - text_length_ / 2);
  const ContourPoint b = point_at(centre + text_length_ / 2);
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (!(length > 0)) return false;
  box = {(a.x + b.x) / 2,      (a.y + b.y) / 2,  (b.x - a.x) / length,
         (b.y - a.y) / length, text_length_ / 2, half_height * font_size_};
  return inside_graph(box) && clear_of_labels(box) &&
         clear_of_line(box, centre - reach, centre + reach);
}

bool ContourLabeller::inside_graph(const Box& box) const {
  const double ex = box.half_length * std::fabs(box.ux) + box.half_height * std::fabs(box.uy);
  const double ey = box.half_length * std::fabs(box.uy) + box.half_height * std::fabs(box.ux);
  return box.x - ex >= graph_.x0 && box.x + ex <= graph_.x1 && box.y - ey >= graph_.y0 &&
         box.y + ey <= graph_.y1;
}

void ContourLabeller::cells_of(const Box& box, int& cx0, int& cy0, int& cx1, int& cy1) const {
  const double ex = box.half_length * std::fabs(box.ux) + box.half_height * std::fabs(box.uy);
  const double ey = box.half_length * std::fabs(box.uy) + box.half_height * std::fabs(box.ux);
  const auto cell = [&](double v, double origin, int count) {
    return std::clamp(floor_to_int((v - origin) / cell_size_), 0, count - 1);
  };
  cx0 = cell(box.x - ex, graph_.x0, columns_);
  cx1 = cell(box.x + ex, graph_.x0, columns_);
  cy0 = cell(box.y - ey, graph_.y0, rows_);
  cy1 = cell(box.y + ey, graph_.y0, rows_);
}

bool ContourLabeller::clear_of_labels(const Box& box) const {
  int cx0, cy0, cx1, cy1;
  cells_of(box, cx0, cy0, cx1, cy1);
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx)
      for (const std::uint32_t id : cells_[static_cast<std::size_t>(cy * columns_ + cx)]) {
        const Box& other = boxes_[id];
        if (overlap(other.x - box.x, other.y - box.y, box.ux, box.uy, box.half_length,
                    box.half_height, other.ux, other.uy, other.half_length, other.half_height))
          return false;
      }
  return true;
}

void ContourLabeller::index_segments() {
  segment_cells_.clear();
  const std::size_t n = line_.size();
  const std::size_t segments = closed_ ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const ContourPoint& a = line_[i];
    const ContourPoint& b = line_[(i + 1) % n];
    // The part inside the graph, in units of cells from its corner.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const auto clip = [&](double start, double delta, double low, double high) {
      if (delta == 0) return start >= low && start <= high;
      double enter = (low - start) / delta, leave = (high - start) / delta;
      if (enter > leave) std::swap(enter, leave);
      t0 = std::max(t0, enter);
      t1 = std::min(t1, leave);
      return t0 <= t1;
    };
    if (!clip(a.x, dx, graph_.x0, graph_.x1) || !clip(a.y, dy, graph_.y0, graph_.y1)) continue;
    const double x = (a.x + dx * t0 - graph_.x0) / cell_size_;
    const double y = (a.y + dy * t0 - graph_.y0) / cell_size_;
    const double ex = (a.x + dx * t1 - graph_.x0) / cell_size_;
    const double ey = (a.y + dy * t1 - graph_.y0) / cell_size_;
    // Cell after cell along the segment, always into the one whose side it crosses first.
    int cx = std::clamp(floor_to_int(x), 0, columns_ - 1);
    int cy = std::clamp(floor_to_int(y), 0, rows_ - 1);
    const int last_x = std::clamp(floor_to_int(ex), 0, columns_ - 1);
    const int last_y = std::clamp(floor_to_int(ey), 0, rows_ - 1);
    const int step_x = ex > x ? 1 : -1, step_y = ey > y ? 1 : -1;
    const double across_x = ex - x, across_y = ey - y;
    double next_x = across_x == 0 ? HUGE_VAL : ((step_x > 0 ? cx + 1 : cx) - x) / across_x;
    double next_y = across_y == 0 ? HUGE_VAL : ((step_y > 0 ? cy + 1 : cy) - y) / across_y;
    const double each_x = across_x == 0 ? HUGE_VAL : std::fabs(1 / across_x);
    const double each_y = across_y == 0 ? HUGE_VAL : std::fabs(1 / across_y);
    for (int left = std::abs(last_x - cx) + std::abs(last_y - cy);; --left) {
      segment_cells_.push_back(
          {static_cast<std::uint64_t>(cy) * static_cast<std::uint64_t>(columns_) +
               static_cast<std::uint64_t>(cx),
           static_cast<std::uint32_t>(i)});
      if (left == 0) break;
      if ((next_x < next_y && cx != last_x) || cy == last_y) {
        cx += step_x;
        next_x += each_x;
      } else {
        cy += step_y;
        next_y += each_y;
      }
    }
  }
  std::sort(segment_cells_.begin(), segment_cells_.end());
}

bool ContourLabeller::clear_of_line(const Box& box, double from, double to) const {
  const std::size_t n = line_.size();
  // Whether segment i lies (partly) on the stretch from `from` to `to`; on a closed line the
  // stretch may reach round the start.
  const auto on_stretch = [&](std::size_t i) {
    for (const double shift : {-total_, 0.0, total_}) {
      if (!closed_ && shift != 0) continue;
      if (lengths_[i] + shift <= to && lengths_[i + 1] + shift >= from) return true;
    }
    return false;
  };
  int cx0, cy0, cx1, cy1;
  cells_of(box, cx0, cy0, cx1, cy1);
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx) {
      const std::uint64_t cell =
          static_cast<std::uint64_t>(cy) * static_cast<std::uint64_t>(columns_) +
          static_cast<std::uint64_t>(cx);
      auto it = std::lower_bound(segment_cells_.begin(), segment_cells_.end(),
                                 std::pair<std::uint64_t, std::uint32_t>{cell, 0});
      for (; it != segment_cells_.end() && it->first == cell; ++it) {
        const std::size_t i = it->second;
        if (on_stretch(i)) continue;
        const ContourPoint& a = line_[i];
        const ContourPoint& b = line_[(i + 1) % n];
        if (crosses(a.x - box.x, a.y - box.y, b.x - box.x, b.y - box.y, box.ux, box.uy,
                    box.half_length, box.half_height))
          return false;
      }
    }
  return true;
}

void ContourLabeller::remember(const Box& box) {
  const auto id = static_cast<std::uint32_t>(boxes_.size());
  boxes_.push_back(box);
  int cx0, cy0, cx1, cy1;
  cells_of(box, cx0, cy0, cx1, cy1);
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx)
      cells_[static_cast<std::size_t>(cy * columns_ + cx)].push_back(id);
}

void ContourLabeller::append_piece(double from, double to, LabelledLine& out) const {
  out.points.push_back(point_at(from));
  const auto n = static_cast<long long>(line_.size());
  // The points strictly between, counted on from the first after `from`; on a closed line the
  // count goes round, point k lying at lengths_[k mod n] plus a whole length per round.
  const long long round = closed_ ? static_cast<long long>(std::floor(from / total_)) : 0;
  const double start = from - static_cast<double>(round) * total_;
  long long k = round * n + (std::upper_bound(lengths_.begin(), lengths_.begin() + n, start) -
                             lengths_.begin());
  for (;; ++k) {
    const long long r = k >= 0 ? k / n : -((-k + n - 1) / n);
    const auto i = static_cast<std::size_t>(k - r * n);
    if (!closed_ && k >= n) break;
    if (!(lengths_[i] + static_cast<double>(r) * total_ < to)) break;
    out.points.push_back(line_[i]);
  }
  out.points.push_back(point_at(to));
  out.ends.push_back(out.points.size());
}

bool ContourLabeller::search(double wanted, double from, double to, double& at, Box& box) const {
  // The places step by step from the one wanted, nearest first (the later one of two as near).
  const double step = search_step * font_size_;
  const double first = std::ceil((from - wanted) / step);
  const double last = std::floor((to - wanted) / step);
  if (!(first <= last)) return false;
  const double nearest = std::clamp(0.0, first, last);
  for (double d = 0;; ++d) {
    const bool up = nearest + d <= last, down = d > 0 && nearest - d >= first;
    if (!up && !down) return false;
    if (up && fit(at = wanted + (nearest + d) * step, box)) return true;
    if (down && fit(at = wanted + (nearest - d) * step, box)) return true;
  }
}

void ContourLabeller::place(std::span<const ContourPoint> line, bool closed, double text_width,
                            LabelledLine& out) {
  out.points.clear();
  out.ends.clear();
  out.labels.clear();
  out.closed = false;
  measure(line, closed);
  centres_.clear();
  const double f = font_size_;
  text_length_ = text_width + 2 * gap_margin * f;
  // The stretch a label needs.
  const double stretch = text_length_ + 2 * straight_margin * f;
  // (A line shorter than a label's stretch has no straight place for it: an open one no room
  // for the stretch, a closed one turns by a full turn.)
  const bool worth_labelling = !cells_.empty() && text_width >= 0 && std::isfinite(total_) &&
                               line.size() >= (closed ? 3u : 2u) && total_ >= 2 * text_length_;
  if (worth_labelling) {
    index_segments();
    // As many labels as spacings fit (one at least), spread evenly, the first half their
    // distance from the start (so that an open line's ends do not crowd). Each is looked for in its
    // share of the line, nearest the middle of the share, and keeps three quarters of the
    // distance from the one before (round the start, too: from the first).
    const double count = std::max(1.0, std::round(total_ / spacing_));
    const double share = total_ / count;
    const double apart = std::max(0.75 * share, stretch);
    // On an open line a label's stretch stays on the line.
    const double lowest = closed ? -total_ : stretch / 2;
    for (double k = 0; k < count; ++k) {
      const double wanted = (k + 0.5) * share;
      double low = wanted - share / 2, high = wanted + share / 2;
      if (!centres_.empty()) low = std::max(low, centres_.back() + apart);
      const double highest = closed
                                 ? (centres_.empty() ? total_ : centres_.front() + total_ - apart)
                                 : total_ - stretch / 2;
      double at = 0;
      Box box{};
      if (!search(wanted, std::max(low, lowest), std::min(high, highest), at, box)) continue;
      remember(box);
      centres_.push_back(at);
      double angle = std::atan2(box.uy, box.ux) * 180 / std::numbers::pi;
      if (angle > 90) angle -= 180;
      if (angle <= -90) angle += 180;
      out.labels.push_back({box.x, box.y, angle});
    }
  }

  if (centres_.empty()) {
    out.points.assign(line.begin(), line.end());
    if (closed && !line.empty()) {
      out.points.push_back(line.front());
      out.closed = true;
    }
    if (!line.empty()) out.ends.push_back(out.points.size());
    return;
  }
  const double half = text_length_ / 2;
  if (!closed) append_piece(0, centres_.front() - half, out);
  for (std::size_t i = 1; i < centres_.size(); ++i)
    append_piece(centres_[i - 1] + half, centres_[i] - half, out);
  if (closed)
    append_piece(centres_.back() + half, centres_.front() + total_ - half, out);
  else
    append_piece(centres_.back() + half, total_, out);
}

void write_contour_label_procedure(DocumentWriter& out, int font_size) {
  // The text is moved down by 0.35 of the font's size (read from its matrix, so that a changed
  // ScaleFont moves it too): digits then sit in the middle of the line.
  out << "/qxclf /Helvetica findfont " << font_size << " ScaleFont def\n"
      << "/qxcl {gsave qxclf setfont 4 1 roll 3 1 roll translate rotate\n"
      << "  dup stringwidth pop -2 div qxclf /FontMatrix get 3 get -350 mul moveto show"
         " grestore}B\n";
}

std::string contour_label_text(const ContourLabel& label, std::string_view text) {
  std::string line = std::to_string(std::llround(label.x)) + ' ' +
                     std::to_string(std::llround(label.y)) + ' ' +
                     general_text(std::round(label.angle * 10) / 10 + 0.0, 6) + " (";
  append_escaped(line, text);
  line += ") qxcl\n";
  return line;
}

void write_contour_label(DocumentWriter& out, const ContourLabel& label, std::string_view text) {
  out << contour_label_text(label, text);
}

}  // namespace quorix
