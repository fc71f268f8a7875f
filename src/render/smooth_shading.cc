// Smooth shading of the grid map: bilinear cells in vectors (patch shadings) and in the image.
//
// What is interpolated is the gray value of z (the place of z in the drawn range, after the gray
// formula and the negative), and the colour of the interpolated gray value is looked up in the
// palette at each point. So every colour inside a cell is a colour of the palette, a hard step
// of a CPT palette stays a sharp line where z crosses it, and with logarithmic z the logarithms
// are interpolated, as the palette and the colour bar read them. (Mixing the corners' colours
// would cut across the palette: between a blue and a yellow corner of viridis it passes through
// gray instead of the greens, and a cell whose corners straddle a hard step would blur it.)
#include "render/smooth_shading.h"

#include <algorithm>
#include <cmath>

namespace quorix {
namespace {

/// One quadrangle of a strip as smooth shading draws it: corners A = P[i], B = C[j],
/// D = C[j + 1], E = P[i + 1] and their z values.
struct SmoothCell {
  std::size_t i;  ///< A's index in the previous scan.
  PagePoint a, b, d, e;
  std::array<double, 4> z;  ///< At A, B, D, E.
  bool missing;             ///< A corner has no z value.
};

// Hands `visit` each quadrangle of the strip that the flat grid draws (some corner inside the x
// and y ranges, every corner on the page), in the order of the scans; stops when `visit` returns
// false.
template <typename Visit>
void for_each_cell(ScanAlignment alignment, const ScanView& prev, const ScanView& cur,
                   const PagePoint* previous, const PagePoint* current, Visit visit) {
  std::size_t i, j;
  align_scans(alignment, prev.count, cur.count, i, j);
  for (; i + 1 < prev.count && j + 1 < cur.count; ++i, ++j) {
    if (!prev.in_range[i] && !prev.in_range[i + 1] && !cur.in_range[j] && !cur.in_range[j + 1])
      continue;
    const SmoothCell cell{i,
                          previous[i],
                          current[j],
                          current[j + 1],
                          previous[i + 1],
                          {prev.z[i], cur.z[j], cur.z[j + 1], prev.z[i + 1]},
                          false};
    if (!(cell.a.on_page && cell.b.on_page && cell.d.on_page && cell.e.on_page)) continue;
    SmoothCell c = cell;
    c.missing = std::isnan(c.z[0]) || std::isnan(c.z[1]) || std::isnan(c.z[2]) ||
                std::isnan(c.z[3]);
    if (!visit(c)) return;
  }
}

// t of a gray value, written as a whole number: 10000 times the gray value, to the flat map's
// four decimals. (qxS divides it by 10000: the shading function's domain is 0..1, since
// Ghostscript's PDF writer takes a shading's t from 0 to 1 whatever the domain.)
int shading_t(double gray) {
  if (!(gray > 0)) return 0;
  if (gray >= 1) return 10000;
  return static_cast<int>(gray * 10000 + 0.5);
}

// Longest vertex: three integers and their blanks.
constexpr std::size_t vertex_room = 3 * max_integer_chars + 4;
// Longest quadrangle line of a cell with a missing value.
constexpr std::size_t quadrangle_line_room = 8 * max_integer_chars + 16;

}  // namespace

BilinearCell::BilinearCell(const std::array<PixelPoint, 4>& c, const std::array<double, 4>& grays)
    : a_(c[0]),
      ex_(c[3].x - c[0].x),
      ey_(c[3].y - c[0].y),
      fx_(c[1].x - c[0].x),
      fy_(c[1].y - c[0].y),
      gx_(c[0].x - c[3].x + c[2].x - c[1].x),
      gy_(c[0].y - c[3].y + c[2].y - c[1].y),
      grays_(grays) {}

std::array<double, 4> BilinearCell::weights_at(double x, double y) const {
  // h = P - A = u e + v f + u v g. Crossing with the sides gives a quadratic in v:
  // k2 v^2 + k1 v + k0 = 0, with k2 = g x f, k1 = e x f + h x g, k0 = h x e.
  const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
  const double hx = x - a_.x, hy = y - a_.y;
  const double k2 = cross(gx_, gy_, fx_, fy_);
  const double k1 = cross(ex_, ey_, fx_, fy_) + cross(hx, hy, gx_, gy_);
  const double k0 = cross(hx, hy, ex_, ey_);
  const double scale = std::abs(k1) + std::abs(k0) + 1e-300;
  double v;
  if (std::abs(k2) <= 1e-12 * scale) {
    v = k1 != 0 ? -k0 / k1 : 0;  // a parallelogram or a trapezium: the equation is linear
  } else {
    const double w = std::sqrt(std::max(0.0, k1 * k1 - 4 * k0 * k2));
    // Of the two roots, the one inside the quadrangle (the nearer to 0..1).
    const double v1 = (-k1 - w) / (2 * k2), v2 = (-k1 + w) / (2 * k2);
    const auto outside = [](double t) { return t < 0 ? -t : t > 1 ? t - 1 : 0; };
    v = outside(v1) <= outside(v2) ? v1 : v2;
  }
  v = std::clamp(v, 0.0, 1.0);
  // u from whichever coordinate of e + v g is the larger.
  const double dx = ex_ + gx_ * v, dy = ey_ + gy_ * v;
  double u = std::abs(dx) >= std::abs(dy) ? (dx != 0 ? (hx - fx_ * v) / dx : 0)
                                          : (hy - fy_ * v) / dy;
  u = std::clamp(u, 0.0, 1.0);
  return {(1 - u) * (1 - v), (1 - u) * v, u * v, u * (1 - v)};
}

void write_smooth_procedures(DocumentWriter& out, bool lit) {
  // A vertex is "x y t", or lit "x y r g b"; a patch is its flag, its points and the colours of
  // its new corners (a colour one number, or lit three).
  const int stride = lit ? 5 : 3, colour = lit ? 3 : 1;
  const int first_patch = 1 + 24 + 4 * colour, next_patch = 1 + 16 + 2 * colour;
  if (lit) {
    out << "/qxgsh << /ShadingType 6 /ColorSpace /DeviceRGB >> def\n";
  } else {
    // The table of 256 colours at the gray values i / 255 (for a palette its own entries), mixed
    // linearly in between as `g` mixes them.
    write_color_table(out, 256, 255);
    out << "/qxgsh << /ShadingType 6 /ColorSpace /DeviceRGB /Function << /FunctionType 0\n"
        << "  /Domain [0 1] /Range [0 1 0 1 0 1] /Size [256] /BitsPerSample 8 /Order 1\n"
        << "  /DataSource qxlut >> >> def\n";
  }
  // qxgX: the point of vertex i of a row in bp, qxgT its t (lit: its colour); qxgE: from the ends
  // of a straight side (x0 y0 x1 y1) its inner control points, a third and two thirds of the way;
  // qxgL the same followed by the side's end. The patches are drawn in bp, not in the page's
  // unit of 1/100 bp: Ghostscript's PDF writer keeps a shading's coordinates within +-16384 units.
  out << "/qxgX {" << stride << " mul 2 copy get 100 div 3 1 roll 1 add get 100 div}B\n";
  if (lit)
    out << "/qxgT {5 mul 2 add 2 copy get 255 div 3 1 roll 2 copy 1 add get 255 div 3 1 roll\n"
        << "  2 add get 255 div}B\n";
  else
    out << "/qxgT {3 mul 2 add get 10000 div}B\n";
  out << "/qxgE {2 index sub 3 div exch 3 index sub 3 div 4 2 roll 3 index add\n"
      << "  exch 2 index add exch 2 copy 5 index add exch 4 index add exch 6 -2 roll pop pop}B\n"
      << "/qxgL {2 copy 6 2 roll qxgE 6 -2 roll}B\n"
      // A quadrangle k after the first shares its side with the one before (flag 2) and goes
      // round from it: on even k from scan P to scan C, on odd k back. Each quadrangle's numbers
      // gather on the stack and are stored at once.
      << "/qxS {/qxgC exch def /qxgP exch def /qxgn qxgP length " << stride << " idiv 1 sub def\n"
      << "  /qxgD qxgn " << next_patch << " mul " << first_patch - next_patch
      << " add array def /qxgk 0 def\n"
      << "  0 1 qxgn 1 sub {dup /qxgK exch def 1 add /qxgK1 exch def\n"
      << "    qxgK 2 mod 0 eq {/qxgU qxgC def /qxgW qxgP def}\n"
      << "      {/qxgU qxgP def /qxgW qxgC def} ifelse\n"
      << "    qxgK 0 eq {0 qxgW 0 qxgX 2 copy qxgU 0 qxgX qxgL 2 copy qxgU 1 qxgX qxgL}\n"
      << "      {2 qxgU qxgK qxgX qxgU qxgK1 qxgX qxgL} ifelse\n"
      << "    2 copy qxgW qxgK1 qxgX qxgL 2 copy qxgW qxgK qxgX qxgL pop pop\n"
      << "    qxgK 0 eq {qxgW 0 qxgT qxgU 0 qxgT " << first_patch << "} {" << next_patch
      << "} ifelse /qxgm exch def\n"
      << "    qxgU qxgK1 qxgT qxgW qxgK1 qxgT\n"
      << "    qxgD qxgk qxgm getinterval astore pop /qxgk qxgk qxgm add def} for\n"
      << "  gsave 100 100 scale qxgsh dup /DataSource qxgD put shfill grestore}B\n"
      // Ghostscript splits a patch until its colours are this near to exact (1/500 of the
      // range): the default leaves steps of a few 1/255 that show on a gentle slope.
      << "0.002 setsmoothness\n";
}

void SmoothGridMap::write_line_width() {
  out_ << "\n0 w\n";
  write_smooth_procedures(out_, lit_.has_value());
}

bool SmoothGridMap::write_run() {
  if (previous_row_.empty()) return true;
  for (const std::vector<Vertex>* row : {&previous_row_, &current_row_}) {
    out_ << "[";
    std::size_t written = 0;
    for (const Vertex& v : *row) {
      ClaimedText text{out_.claim(vertex_room)};
      if (written > 0) text << (written % 8 == 0 ? '\n' : ' ');
      text << v.x << ' ' << v.y << ' ';
      if (lit_)
        text << int{v.color[0]} << ' ' << int{v.color[1]} << ' ' << int{v.color[2]};
      else
        text << v.t;
      out_.commit(text.out);
      ++written;
    }
    out_ << "]";
  }
  out_ << " qxS\n";
  previous_row_.clear();
  current_row_.clear();
  return out_.check_output() != OutputState::give_up;
}

namespace {

// The page points of a scan.
void map_scan(const Layout& layout, const ScanView& scan, std::vector<PagePoint>& page) {
  if (page.size() < scan.count) page.resize(scan.count);
  for (std::size_t i = 0; i < scan.count; ++i) page[i] = map_point(layout, scan.x[i], scan.y[i]);
}

}  // namespace

bool SmoothGridMap::draw_cells(const ScanView& prev, const PagePoint* previous,
                               const double* previous_light, const ScanView& cur,
                               const PagePoint* current, const double* current_light,
                               bool& gave_up) {
  bool drawn = false;
  std::size_t next = 0;  // the index of A that continues the run
  bool ok = true;
  const auto vertex = [this](PagePoint p, double z, const double* light, std::size_t k) {
    const double gray = colors_.gray_of_z(z);
    Vertex v{p.x, p.y, shading_t(gray)};
    if (light != nullptr) v.color = colors_.lit_color(gray, light[k]);
    return v;
  };
  // A = P[i] is paired with B = C[i - first_i + first_j].
  std::size_t first_i, first_j;
  align_scans(style_.alignment, prev.count, cur.count, first_i, first_j);
  for_each_cell(style_.alignment, prev, cur, previous, current, [&](const SmoothCell& c) {
    if (c.missing || c.i != next) ok = write_run();
    if (!ok) return false;
    if (c.missing) {
      // A cell with a missing corner: flat in the missing colour, or not at all.
      if (!layout_.missing_color) return true;
      drawn = true;
      colors_.write_cell(out_, std::nullopt);
      const auto side = [](int to, int from) { return static_cast<long long>(to) - from; };
      ClaimedText line{out_.claim(quadrangle_line_room)};
      line << c.a.x << ' ' << c.a.y << " N " << side(c.e.x, c.d.x) << ' ' << side(c.e.y, c.d.y)
           << ' ' << side(c.d.x, c.b.x) << ' ' << side(c.d.y, c.b.y) << ' ' << side(c.b.x, c.a.x)
           << ' ' << side(c.b.y, c.a.y) << " h\n";
      out_.commit(line.out);
      ok = out_.check_output() != OutputState::give_up;
      return ok;
    }
    drawn = true;
    const std::size_t j = c.i - first_i + first_j;  // B's index in the current scan
    if (previous_row_.empty()) {
      previous_row_.push_back(vertex(c.a, c.z[0], previous_light, c.i));
      current_row_.push_back(vertex(c.b, c.z[1], current_light, j));
    }
    previous_row_.push_back(vertex(c.e, c.z[3], previous_light, c.i + 1));
    current_row_.push_back(vertex(c.d, c.z[2], current_light, j + 1));
    next = c.i + 1;
    return true;
  });
  if (ok) ok = write_run();
  if (!ok) {
    reporter_.warning("Too much output problems (disk full? disk quota exceeded?) Terminating.\n");
    gave_up = gave_up_ = true;
  }
  return drawn;
}

bool SmoothGridMap::draw_strip(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  if (!lit_)
    return draw_cells(prev, previous_page_.data(), nullptr, cur, current_page_.data(), nullptr,
                      gave_up);
  if (gave_up_) return false;
  return lit_->strip(prev, cur,
                     [&](const ScanView& earlier, const double* earlier_light,
                         const ScanView& later, const double* later_light) {
                       map_scan(layout_, earlier, earlier_page_);
                       map_scan(layout_, later, later_page_);
                       return draw_cells(earlier, earlier_page_.data(), earlier_light, later,
                                         later_page_.data(), later_light, gave_up);
                     });
}

void SmoothGridMap::draw_held_strip() {
  if (!lit_ || gave_up_) return;
  bool gave_up = false;
  const bool drawn = lit_->last([&](const ScanView& earlier, const double* earlier_light,
                                    const ScanView& later, const double* later_light) {
    map_scan(layout_, earlier, earlier_page_);
    map_scan(layout_, later, later_page_);
    return draw_cells(earlier, earlier_page_.data(), earlier_light, later, later_page_.data(),
                      later_light, gave_up);
  });
  if (drawn && !gave_up) out_ << "\n";
}

void SmoothGridMap::start_run(const ScanView& first) {
  if (!lit_) return;
  draw_held_strip();
  lit_->start_run(first);
}

void SmoothGridMap::draw_after_stop(const ScanView&, const ScanView&) { draw_held_strip(); }

void SmoothGridMap::finish() { draw_held_strip(); }

void SmoothImageMap::fill_cells(const ScanView& prev, const PagePoint* previous,
                                const double* previous_light, const ScanView& cur,
                                const PagePoint* current, const double* current_light) {
  std::size_t first_i, first_j;
  align_scans(style_.alignment, prev.count, cur.count, first_i, first_j);
  for_each_cell(style_.alignment, prev, cur, previous, current, [&](const SmoothCell& c) {
    const auto at = [this](PagePoint p) {
      return image_.at(static_cast<double>(p.x), static_cast<double>(p.y));
    };
    const std::array<PixelPoint, 4> corners{at(c.a), at(c.b), at(c.d), at(c.e)};
    if (c.missing) {
      if (!layout_.missing_color) return true;
      if (image_.lit())
        image_.fill_lit(corners, std::nullopt, missing_bytes());
      else
        image_.fill(corners, std::nullopt);
      return true;
    }
    const std::array<double, 4> grays{colors_.gray_of_z(c.z[0]), colors_.gray_of_z(c.z[1]),
                                      colors_.gray_of_z(c.z[2]), colors_.gray_of_z(c.z[3])};
    if (previous_light == nullptr) {
      image_.fill_smooth(corners, BilinearCell(corners, grays), grays[0]);
      return true;
    }
    // The lit colours of the corners A, B, D, E, mixed as the vector form's patches mix them.
    const std::size_t j = c.i - first_i + first_j;
    const std::array<Rgb8, 4> lit{colors_.lit_color(grays[0], previous_light[c.i]),
                                  colors_.lit_color(grays[1], current_light[j]),
                                  colors_.lit_color(grays[2], current_light[j + 1]),
                                  colors_.lit_color(grays[3], previous_light[c.i + 1])};
    image_.fill_lit_bilinear(corners, BilinearCell(corners, grays), lit);
    return true;
  });
}

bool SmoothImageMap::draw_strip(const ScanView& prev, const ScanView& cur, bool&) {
  if (!lit_) {
    fill_cells(prev, previous_page_.data(), nullptr, cur, current_page_.data(), nullptr);
    return false;  // nothing is written before the map ends
  }
  lit_->strip(prev, cur,
              [&](const ScanView& earlier, const double* earlier_light, const ScanView& later,
                  const double* later_light) {
                map_scan(layout_, earlier, earlier_page_);
                map_scan(layout_, later, later_page_);
                fill_cells(earlier, earlier_page_.data(), earlier_light, later,
                           later_page_.data(), later_light);
                return false;
              });
  return false;
}

void SmoothImageMap::fill_held_strip() {
  if (!lit_) return;
  lit_->last([&](const ScanView& earlier, const double* earlier_light, const ScanView& later,
                 const double* later_light) {
    map_scan(layout_, earlier, earlier_page_);
    map_scan(layout_, later, later_page_);
    fill_cells(earlier, earlier_page_.data(), earlier_light, later, later_page_.data(),
               later_light);
    return false;
  });
}

void SmoothImageMap::start_run(const ScanView& first) {
  if (!lit_) return;
  fill_held_strip();
  lit_->start_run(first);
}

void SmoothImageMap::draw_after_stop(const ScanView&, const ScanView&) { fill_held_strip(); }

void SmoothImageMap::finish() {
  fill_held_strip();
  ImageMap::finish();
}

}  // namespace quorix
