/*
 * Turns the map's scans into contour-line text for the page document. contour_level_set picks the
 * levels and marks which are major, and level marks for a level bar are drawn from the same set.
 * ContourLayer converts each scan to page coordinates and hands the strip between it and the scan
 * before to a StripContourer. As the contourer's sink, it turns every finished line, cut round its
 * labels when labels are on, into path text held in one spool, with labels in a second. The order
 * of calls is the constructor, add_scan for each scan, finish, then write, which emits a
 * graphics-state header, the lines and then the labels.
 */
#include "render/contour_layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "render/document_writer.h"
#include "render/label_text.h"
#include "render/map.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// A page coordinate as the document writes it: a whole number of page units (0.01 bp), which
// puts a line within 0.005 bp of where it was found.
long long page_unit(double v) {
  // Clamping first keeps the rounded value inside long long; 123.456 becomes 123.
  return static_cast<long long>(std::llround(std::clamp(v, -1e15, 1e15)));
}

void append_number(std::string& text, long long v) {
  char digits[24];
  // Twenty-four characters hold any long long in base 10, sign included.
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  text.append(digits, end);
}

// Whether levels are evenly spaced, and their step.
double even_step(const std::vector<double>& values) {
  // Zero stands for "not evenly spaced": 0, 5, 10 gives 5, while 0, 5, 11 gives 0.
  if (values.size() < 2) return 0;
  const double step = values[1] - values[0];
  for (std::size_t k = 1; k < values.size(); ++k)
    if (std::abs(values[k] - values[k - 1] - step) > 1e-9 * std::abs(step)) return 0;
  return step;
}

}  // namespace

ContourLevelSet contour_level_set(const ContourStyle& style, const Layout& layout) {
  ContourLevelSet set;
  if (!style.levels) return set;
  set.values = contour_levels(*style.levels, layout.data_range_z.from, layout.data_range_z.to,
                              layout.log_z, set.too_many);
  // With logarithmic z only positive levels have a place among the colours.
  if (layout.log_z)
    std::erase_if(set.values, [](double v) { return !(v > 0); });
  // Sized after the erase so that major[k] always matches values[k].
  set.major.assign(set.values.size(), false);
  if (style.major > 0) {
    // Lists and logarithmic levels get step 0, so they fall back to every K-th by index.
    const double step = style.levels->kind == ContourLevels::Kind::list || layout.log_z
                            ? 0
                            : even_step(set.values);
    for (std::size_t k = 0; k < set.values.size(); ++k) {
      if (step > 0) {
        // With step 5 and K = 2, the levels 5, 10, 15, 20 are 1, 2, 3, 4 steps from zero, so 10
        // and 20 are major. The abs makes -10 major too.
        const double steps = std::round(set.values[k] / step);
        set.major[k] = std::fmod(std::abs(steps), static_cast<double>(style.major)) == 0;
      } else {
        // With K = 2, indexes 0, 2, 4 are major, counted from the lowest level.
        set.major[k] = k % static_cast<std::size_t>(style.major) == 0;
      }
    }
  }
  return set;
}

namespace {

// The levels in the z the scans hold: logarithms with logarithmic z.
std::vector<double> scan_levels(const ContourLevelSet& set, bool log_z) {
  // The contourer compares these levels with the scans' z, so they must be in the same scale.
  std::vector<double> levels = set.values;
  if (log_z)
    for (double& v : levels) v = std::log10(v);
  return levels;
}

}  // namespace

ContourLayer::ContourLayer(const ContourStyle& style, ContourLevelSet levels, const Layout& layout,
                           ScanAlignment alignment, double font_scale)
    : style_(style),
      levels_(std::move(levels)),
      layout_(layout),
      alignment_(alignment),
      // A line of more than 1024 points goes out in pieces: what the open lines hold stays
      // small beside the map's own memory.
      contourer_(scan_levels(levels_, layout.log_z), *this, 1024) {
  if (!style.labels) return;
  // In the letters of the tick labels, a label about every 10 cm along a line.
  label_font_ = layout.font_size(3000);
  const double font = label_font_ * font_scale;
  // 10 cm is 10 / 2.54 inches, at 7200 page units an inch, which is about 28346 units.
  constexpr double label_spacing = 10 / 2.54 * 7200;
  const BoundingBox graph{static_cast<double>(layout.left), static_cast<double>(layout.bottom),
                         static_cast<double>(layout.right), static_cast<double>(layout.top)};
  labeller_.emplace(graph, font, label_spacing);
  for (const double v : levels_.values) {
    level_texts_.push_back(level_label(v));
    // A label's width is its width per unit of font size times the font, which gives page units.
    level_widths_.push_back(helvetica_width(level_texts_.back()) * font);
  }
}

ContourLayer::~ContourLayer() = default;

void ContourLayer::add_scan(const ScanView& scan, bool follows) {
  // Swapping keeps both buffers' capacity, and previous_ now holds the last scan.
  std::swap(previous_, current_);
  current_.x.resize(scan.count);
  current_.y.resize(scan.count);
  current_.z.resize(scan.count);
  for (std::size_t k = 0; k < scan.count; ++k) {
    const double x = scan.x[k], y = scan.y[k];
    current_.x[k] = layout_.page_x(x);
    current_.y[k] = layout_.page_y(y);
    // A point without a place on the page ends the lines at it, as a missing value does.
    current_.z[k] = std::isfinite(current_.x[k]) && std::isfinite(current_.y[k])
                        ? scan.z[k]
                        : std::numeric_limits<double>::quiet_NaN();
  }
  if (follows && have_previous_) {
    std::size_t i = 0, j = 0;
    const std::size_t np = previous_.x.size(), nc = current_.x.size();
    // align_scans sets the first paired indexes. For example, np = 10, nc = 8, i = 1 and j = 0
    // give min(9, 8) - 1 = 7 quadrangles.
    align_scans(alignment_, np, nc, i, j);
    if (i + 1 < np && j + 1 < nc) {
      const std::size_t quadrangles = std::min(np - i, nc - j) - 1;
      contourer_.strip(previous_.view(), current_.view(), i, j, quadrangles);
    } else {
      // Fewer than two points are left on one side, so no quadrangle joins the scans and open
      // lines cannot continue.
      contourer_.break_lines();
    }
  } else {
    // This is the first scan or a new run, so nothing links it to the scan before.
    contourer_.break_lines();
  }
  have_previous_ = true;
}

void ContourLayer::finish() { contourer_.finish(); }

void ContourLayer::line(std::size_t level, std::span<const ContourPoint> points, bool closed) {
  if (points.size() < 2) return;
  text_.clear();
  const int width = levels_.major[level] ? 1 : 0;
  // The spool is written in order, so a width set for one line holds for the next. The switch is
  // emitted only when it changes.
  if (width != width_state_) {
    text_.append(width == 1 ? "qxcW\n" : "qxcw\n");
    width_state_ = width;
  }
  if (!labeller_) {
    append_piece(points, closed);
  } else {
    // labelled_ is reused for every line, and the labeller refills it with the pieces left between
    // labels.
    labeller_->place(points, closed, level_widths_[level], labelled_);
    for (std::size_t k = 0; k < labelled_.piece_count(); ++k) {
      const std::span<const ContourPoint> piece = labelled_.piece(k);
      // A closed line without a label comes back to its first point: it is stroked closed.
      if (labelled_.closed)
        append_piece(piece.first(piece.size() - 1), true);
      else
        append_piece(piece, false);
    }
    if (!labelled_.labels.empty()) {
      label_text_.clear();
      for (const ContourLabel& label : labelled_.labels)
        label_text_ += contour_label_text(label, level_texts_[level]);
      // Labels go to their own spool, which write() drains after all lines.
      labels_.write(label_text_);
    }
  }
  spool_.write(text_);
  // A line split by the contourer into pieces counts once per piece.
  ++lines_;
}

void ContourLayer::append_piece(std::span<const ContourPoint> points, bool closed) {
  if (points.size() < 2) return;
  // The first point is written absolute before N, and each later point as a difference before V.
  // Points (100.4, 200.6) and (103.2, 200.6) give "100 201 N 3 0 V stroke".
  long long x = page_unit(points[0].x), y = page_unit(points[0].y);
  append_number(text_, x);
  text_ += ' ';
  append_number(text_, y);
  text_.append(" N");
  std::size_t on_line = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const long long nx = page_unit(points[k].x), ny = page_unit(points[k].y);
    // A point that rounds onto the one before adds nothing.
    if (nx == x && ny == y) continue;
    // A newline after every eighth move keeps the text lines short.
    text_ += (++on_line % 8 == 0) ? '\n' : ' ';
    append_number(text_, nx - x);
    text_ += ' ';
    append_number(text_, ny - y);
    text_.append(" V");
    x = nx;
    y = ny;
  }
  text_.append(closed ? " C stroke\n" : " stroke\n");
}

void ContourLayer::write(DocumentWriter& out) {
  // With no lines spooled, not even the header is written.
  if (spool_.size() == 0) return;
  const RgbColor& c = style_.color;
  // Widths in page units: points times 100. A major line is twice as wide.
  const auto number = [](double v) { return general_text(v, 4); };
  out << "%quorix_contours\ngsave 1 setlinejoin 1 setlinecap " << number(c.red / 255.0) << ' '
      << number(c.green / 255.0) << ' ' << number(c.blue / 255.0) << " setrgbcolor\n/qxcw {"
      << number(style_.width * 100) << " w}B /qxcW {" << number(style_.width * 200) << " w}B\n";
  // Draining empties the spool, so the lines are written only once.
  spool_.drain([&out](std::string_view piece) { out << piece; });
  if (labels_.size() > 0) {
    write_contour_label_procedure(out, label_font_);
    labels_.drain([&out](std::string_view piece) { out << piece; });
  }
  out << "grestore\n";
}

void write_level_marks(DocumentWriter& out, const ContourStyle& style, const ContourLevelSet& levels,
                       const LevelBar& bar, const std::function<double(double)>& place) {
  if (levels.values.empty()) return;
  const auto number = [](double v) { return general_text(v, 4); };
  const RgbColor& c = style.color;
  out << "gsave 0 setlinecap " << number(c.red / 255.0) << ' ' << number(c.green / 255.0) << ' '
      << number(c.blue / 255.0) << " setrgbcolor	% the contour levels\n";
  const long long left = page_unit(bar.left), width = page_unit(bar.width);
  for (std::size_t k = 0; k < levels.values.size(); ++k) {
    const double at = place(levels.values[k]);
    // The negated test also skips a NaN place.
    if (!(at >= 0 && at <= 1)) continue;
    // The widths are the same as write() uses: 100 page units per point, or twice that for a major
    // level.
    out << number(style.width * (levels.major[k] ? 200 : 100)) << " w " << left << ' '
        << page_unit(bar.bottom + at * bar.length) << " M " << width << " 0 V stroke\n";
  }
  out << "grestore\n";
}

}  // namespace quorix
