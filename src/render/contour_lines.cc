#include "render/contour_lines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorix {
namespace {

// The point where the level `level` crosses the edge from (x0, y0, z0) to (x1, y1, z1). An edge
// is always taken in the same direction, so both quadrangles that share it find the same point.
ContourPoint crossing(double level, double x0, double y0, double z0, double x1, double y1,
                      double z1) {
  const double t = (level - z0) / (z1 - z0);
  return {x0 + t * (x1 - x0), y0 + t * (y1 - y0)};
}

}  // namespace

StripContourer::StripContourer(std::vector<double> levels, ContourSink& sink,
                               std::size_t longest)
    : levels_(std::move(levels)),
      ascending_(std::is_sorted(levels_.begin(), levels_.end())),
      sink_(sink),
      longest_(std::max<std::size_t>(longest, 2)) {}

StripContourer::EdgeKey StripContourer::key(EdgeKind kind, std::size_t index,
                                            std::size_t level) {
  // Levels are fewer than 2^20 and points of a scan fewer than 2^42.
  return (static_cast<EdgeKey>(index) << 22) | (static_cast<EdgeKey>(level) << 2) |
         static_cast<EdgeKey>(kind);
}

void StripContourer::strip(const ContourScan& p, const ContourScan& c, std::size_t i,
                           std::size_t j, std::size_t quadrangles) {
  for (std::size_t k = 0; k < quadrangles; ++k) {
    const std::size_t pi = i + k, pj = j + k;
    // Corners in turn around the quadrangle: a, b on the previous scan, c, d on the current.
    const double za = p.z[pi], zb = p.z[pi + 1], zc = c.z[pj + 1], zd = c.z[pj];
    if (std::isnan(za) || std::isnan(zb) || std::isnan(zc) || std::isnan(zd)) continue;
    const double low = std::min({za, zb, zc, zd}), high = std::max({za, zb, zc, zd});
    // The levels between the corners' lowest and highest z: found by bisection when the levels
    // ascend (as the map's do), else by looking at each.
    std::size_t level = 0, past = levels_.size();
    if (ascending_) {
      level = static_cast<std::size_t>(
          std::lower_bound(levels_.begin(), levels_.end(), low) - levels_.begin());
      past = static_cast<std::size_t>(
          std::upper_bound(levels_.begin() + static_cast<std::ptrdiff_t>(level), levels_.end(),
                           high) -
          levels_.begin());
    }
    for (; level < past; ++level) {
      const double v = levels_[level];
      if (v < low || v > high) continue;
      const int above = (za >= v ? 1 : 0) | (zb >= v ? 2 : 0) | (zc >= v ? 4 : 0) |
                        (zd >= v ? 8 : 0);
      if (above == 0 || above == 15) continue;
      // The four edges: a-b along the previous scan, b-c and d-a across, c-d along the current.
      // Each is crossed when its two corners lie on different sides of the level.
      const auto edge_key = [&](int edge) {
        switch (edge) {
          case 0: return key(EdgeKind::along_previous, pi, level);
          case 1: return key(EdgeKind::across, k + 1, level);
          case 2: return key(EdgeKind::along_current, pj, level);
          default: return key(EdgeKind::across, k, level);
        }
      };
      const auto edge_point = [&](int edge) {
        switch (edge) {
          case 0: return crossing(v, p.x[pi], p.y[pi], za, p.x[pi + 1], p.y[pi + 1], zb);
          case 1: return crossing(v, p.x[pi + 1], p.y[pi + 1], zb, c.x[pj + 1], c.y[pj + 1], zc);
          case 2: return crossing(v, c.x[pj], c.y[pj], zd, c.x[pj + 1], c.y[pj + 1], zc);
          default: return crossing(v, p.x[pi], p.y[pi], za, c.x[pj], c.y[pj], zd);
        }
      };
      const auto join = [&](int e, int f) {
        segment(level, edge_key(e), edge_point(e), edge_key(f), edge_point(f));
      };
      if (above == 5 || above == 10) {
        // A saddle: the centre's value decides which pair of corners the high ground joins.
        const bool centre_above = (za + zb + zc + zd) * 0.25 >= v;
        if ((above == 5) == centre_above) {
          join(0, 1);  // b cut off
          join(2, 3);  // d cut off
        } else {
          join(3, 0);  // a cut off
          join(1, 2);  // c cut off
        }
        continue;
      }
      int crossed[2];
      int n = 0;
      for (int edge = 0; edge < 4; ++edge) {
        const bool from = (above >> edge) & 1, to = (above >> ((edge + 1) & 3)) & 1;
        if (from != to) crossed[n++] = edge;
      }
      join(crossed[0], crossed[1]);
    }
  }
  // Ends on the previous scan or across the strip can no longer be reached; those on the
  // current scan wait for the next strip, where that scan is the previous one.
  std::unordered_map<EdgeKey, End>& waiting = waiting_;  // its buckets kept from strip to strip
  waiting.clear();
  std::vector<std::size_t>& ended = ended_;
  ended.clear();
  for (const auto& [edge, end] : ends_) {
    if ((edge & 3) == static_cast<EdgeKey>(EdgeKind::along_current)) {
      const EdgeKey moved = (edge & ~EdgeKey{3}) | static_cast<EdgeKey>(EdgeKind::along_previous);
      (end.back ? lines_[end.line].back_key : lines_[end.line].front_key) = moved;
      waiting.emplace(moved, end);
    } else {
      mark_done(end);
      ended.push_back(end.line);
    }
  }
  ends_.swap(waiting);
  // Lines are handed on in the order of their slots, not of the map's buckets: the document
  // does not depend on how the library hashes.
  std::sort(ended.begin(), ended.end());
  for (const std::size_t line : ended) {
    const Line& l = lines_[line];
    if (!l.points.empty() && l.front_done && l.back_done) end_line(line, false);
  }
}

bool StripContourer::every_line_waits() const {
  for (const Line& l : lines_) {
    if (l.points.empty()) continue;
    const bool front = !l.front_done && ends_.contains(l.front_key);
    const bool back = !l.back_done && ends_.contains(l.back_key);
    if (!front && !back) return false;
  }
  return true;
}

void StripContourer::break_lines() {
  for (const auto& [edge, end] : ends_) mark_done(end);
  ends_.clear();
  for (std::size_t line = 0; line < lines_.size(); ++line)
    if (!lines_[line].points.empty()) end_line(line, false);
}

void StripContourer::segment(std::size_t level, EdgeKey from_key, ContourPoint from,
                             EdgeKey to_key, ContourPoint to) {
  const auto a = ends_.find(from_key), b = ends_.find(to_key);
  const bool has_a = a != ends_.end(), has_b = b != ends_.end();
  if (!has_a && !has_b) {
    const std::size_t line = new_line(level);
    lines_[line].points.assign(from, to);
    attach(line, false, from_key);
    attach(line, true, to_key);
    return;
  }
  if (has_a != has_b) {
    // One end goes on: the segment's other point becomes that end.
    const End end = has_a ? a->second : b->second;
    ends_.erase(has_a ? a : b);
    Line& l = lines_[end.line];
    const ContourPoint next = has_a ? to : from;
    if (end.back)
      l.points.push_back(next);
    else
      l.points.push_front(next);
    attach(end.line, end.back, has_a ? to_key : from_key);
    flush_if_long(end.line);
    return;
  }
  End ea = a->second, eb = b->second;
  ends_.erase(a);
  ends_.erase(ends_.find(to_key));
  if (ea.line == eb.line) {
    end_line(ea.line, true);  // the segment closes the line
    return;
  }
  // Two lines meet: the shorter is joined to the longer, the meeting ends inward. The meeting
  // ends are closed first, so that turning a line round does not open them again.
  mark_done(ea);
  mark_done(eb);
  if (lines_[ea.line].points.size() < lines_[eb.line].points.size()) std::swap(ea, eb);
  if (!ea.back) {
    reverse(ea.line);
    ea.back = true;
  }
  if (eb.back) reverse(eb.line);
  Line& into = lines_[ea.line];
  Line& from_line = lines_[eb.line];
  into.points.append(from_line.points);
  into.back_done = from_line.back_done;
  if (!into.back_done) attach(ea.line, true, from_line.back_key);
  from_line.points.release();
  free_lines_.push_back(eb.line);
  --open_count_;
  if (into.front_done && into.back_done)
    end_line(ea.line, false);
  else
    flush_if_long(ea.line);
}

std::size_t StripContourer::new_line(std::size_t level) {
  std::size_t line;
  if (!free_lines_.empty()) {
    line = free_lines_.back();
    free_lines_.pop_back();
  } else {
    line = lines_.size();
    lines_.emplace_back();
  }
  Line& l = lines_[line];
  l = Line{};
  l.level = level;
  ++open_count_;
  return line;
}

void StripContourer::attach(std::size_t line, bool back, EdgeKey edge) {
  (back ? lines_[line].back_key : lines_[line].front_key) = edge;
  ends_[edge] = End{line, back};
}

void StripContourer::reverse(std::size_t line) {
  Line& l = lines_[line];
  l.points.reverse();
  std::swap(l.front_key, l.back_key);
  std::swap(l.front_done, l.back_done);
  if (!l.front_done) ends_[l.front_key] = End{line, false};
  if (!l.back_done) ends_[l.back_key] = End{line, true};
}

void StripContourer::mark_done(const End& end) {
  (end.back ? lines_[end.line].back_done : lines_[end.line].front_done) = true;
}

void StripContourer::end_line(std::size_t line, bool closed) {
  Line& l = lines_[line];
  if (l.points.size() >= 2) {
    l.points.copy_to(piece_);
    sink_.line(l.level, piece_, closed);
  }
  if (!l.front_done) ends_.erase(l.front_key);
  if (!l.back_done) ends_.erase(l.back_key);
  l.points.release();
  free_lines_.push_back(line);
  --open_count_;
}

void StripContourer::flush_if_long(std::size_t line) {
  Line& l = lines_[line];
  if (l.points.size() < longest_) return;
  // The points so far go out as a piece; each open end stays as a line of its last point, from
  // which the rest goes on. A line open at one end only goes out from its closed end, so that
  // its pieces follow on, each beginning where the one before ended.
  if (!l.front_done && l.back_done) reverse(line);
  l.points.copy_to(piece_);
  sink_.line(l.level, piece_, false);
  const ContourPoint front = l.points.front(), back = l.points.back();
  const bool front_open = !l.front_done;  // then the back is open too
  const EdgeKey front_key = l.front_key;
  const std::size_t level = l.level;
  l.points.assign(back);
  l.front_done = true;
  if (front_open) {
    const std::size_t stub = new_line(level);
    lines_[stub].points.assign(front);
    lines_[stub].back_done = true;
    attach(stub, false, front_key);
  }
}

}  // namespace quorix
