// The image form of the map: scan conversion of the strips and the compressed image.
#include "render/image_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <new>

#include "render/image_data.h"
#include "render/rods.h"
#include "render/smooth_shading.h"
#include "util/failure.h"

namespace quorix {

namespace {

// The number of pixel centres k + 0.5 (k = 0, 1, ...) that lie below `v`, at most `limit`: the
// first pixel at or beyond `v`. Cheaper than the library's ceiling, which this machine's base
// instruction set lacks.
std::size_t centres_below(double v, std::size_t limit) {
  const double u = v - 0.5;
  if (!(u > 0)) return 0;
  if (u >= static_cast<double>(limit)) return limit;
  const auto k = static_cast<std::size_t>(u);
  return static_cast<double>(k) < u ? k + 1 : k;
}

// Hands `paint` the pixels of `samples` (rows of `width`, `height` rows) whose centres lie inside
// the polygon of `n` corners, a run of a row at a time: the row, its first column and the column
// past its last. A fixed `N` lets the compiler keep the edges in registers (the map's cells and
// rods are quadrangles); `N` of 0 takes any count up to eight.
template <std::size_t N, typename Sample, typename Paint>
void paint_polygon(Sample* samples, int width, int height,
                   std::span<const PixelPoint> corners, Paint paint) {
  constexpr std::size_t most = N == 0 ? 8 : N;
  const std::size_t n = N == 0 ? corners.size() : N;
  double low = corners[0].y, high = corners[0].y;
  for (std::size_t k = 1; k < n; ++k) {
    low = std::min(low, corners[k].y);
    high = std::max(high, corners[k].y);
  }
  // The rows whose centres r + 0.5 lie in [low, high).
  const std::size_t first = centres_below(low, static_cast<std::size_t>(height));
  const std::size_t last = centres_below(high, static_cast<std::size_t>(height));
  if (first >= last) return;
  // The edges that are not level, each followed from its lower end, so that two polygons
  // sharing an edge cross it at the very same x.
  struct Edge {
    double ax, ay, by, dx, dy;
    int winding;
  };
  std::array<Edge, most> edges;
  std::size_t edge_count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const PixelPoint& p = corners[k];
    const PixelPoint& q = corners[k + 1 < n ? k + 1 : 0];
    if (p.y == q.y) continue;
    const bool up = q.y > p.y;
    const PixelPoint& a = up ? p : q;
    const PixelPoint& b = up ? q : p;
    edges[edge_count++] = {a.x, a.y, b.y, b.x - a.x, b.y - a.y, up ? 1 : -1};
  }
  struct Crossing {
    double x;
    int winding;
  };
  std::array<Crossing, most> crossings;
  for (std::size_t r = first; r < last; ++r) {
    const double yc = static_cast<double>(r) + 0.5;
    std::size_t count = 0;
    for (std::size_t k = 0; k < edge_count; ++k) {
      const Edge& e = edges[k];
      if (!(e.ay <= yc && yc < e.by)) continue;
      crossings[count++] = {e.ax + (yc - e.ay) * e.dx / e.dy, e.winding};
    }
    // A few crossings: an insertion sort.
    for (std::size_t k = 1; k < count; ++k)
      for (std::size_t m = k; m > 0 && crossings[m].x < crossings[m - 1].x; --m)
        std::swap(crossings[m], crossings[m - 1]);
    Sample* const line = samples + r * static_cast<std::size_t>(width);
    int winding = 0;
    for (std::size_t k = 0; k + 1 < count; ++k) {
      winding += crossings[k].winding;
      if (winding == 0) continue;
      // The columns whose centres c + 0.5 lie in [x0, x1).
      const std::size_t c1 = centres_below(crossings[k + 1].x, static_cast<std::size_t>(width));
      paint(line, r, centres_below(crossings[k].x, c1), c1);
    }
  }
}

// Sets every pixel whose centre lies inside the polygon to `sample`.
template <std::size_t N, typename Sample>
void fill_polygon(Sample* samples, int width, int height, std::span<const PixelPoint> corners,
                  Sample sample) {
  paint_polygon<N>(samples, width, height, corners,
                   [sample](Sample* line, std::size_t, std::size_t c0, std::size_t c1) {
                     for (std::size_t c = c0; c < c1; ++c) line[c] = sample;
                   });
}

// Fills an upright rectangle, the cell of a regular grid, with the same pixels as
// `fill_polygon` would: those whose centres lie in [x0, x1) x [y0, y1). False when the corners
// are not such a rectangle.
template <typename Sample>
bool fill_upright_rectangle(Sample* samples, int width, int height,
                            std::span<const PixelPoint> c, Sample sample) {
  const bool level_first =
      c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
  const bool upright_first =
      c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y;
  if (!level_first && !upright_first) return false;
  const auto limit_x = static_cast<std::size_t>(width), limit_y = static_cast<std::size_t>(height);
  const std::size_t c1 = centres_below(std::max(c[0].x, c[2].x), limit_x);
  const std::size_t c0 = centres_below(std::min(c[0].x, c[2].x), c1);
  const std::size_t r1 = centres_below(std::max(c[0].y, c[2].y), limit_y);
  for (std::size_t r = centres_below(std::min(c[0].y, c[2].y), r1); r < r1; ++r) {
    Sample* const line = samples + r * limit_x;
    for (std::size_t k = c0; k < c1; ++k) line[k] = sample;
  }
  return true;
}

}  // namespace

void GrayImage::fill(std::span<const PixelPoint> corners, std::uint16_t sample) {
  if (corners.size() == 4) {
    if (!fill_upright_rectangle(samples_.data(), width_, height_, corners, sample))
      fill_polygon<4>(samples_.data(), width_, height_, corners, sample);
  } else if (corners.size() >= 3 && corners.size() <= 8)
    fill_polygon<0>(samples_.data(), width_, height_, corners, sample);
}

void ColorImage::fill(std::span<const PixelPoint> corners, Rgb8 color) {
  if (color == uncovered) color[1] = 1;
  if (corners.size() == 4) {
    if (!fill_upright_rectangle(pixels_.data(), width_, height_, corners, color))
      fill_polygon<4>(pixels_.data(), width_, height_, corners, color);
  } else if (corners.size() >= 3 && corners.size() <= 8)
    fill_polygon<0>(pixels_.data(), width_, height_, corners, color);
}

void ColorImage::fill_bilinear(std::span<const PixelPoint> corners, const BilinearCell& cell,
                               const std::array<Rgb8, 4>& colors) {
  if (corners.size() != 4) return;
  paint_polygon<4>(pixels_.data(), width_, height_, corners,
                   [&](Rgb8* line, std::size_t r, std::size_t c0, std::size_t c1) {
                     const double y = static_cast<double>(r) + 0.5;
                     for (std::size_t c = c0; c < c1; ++c) {
                       const std::array<double, 4> w =
                           cell.weights_at(static_cast<double>(c) + 0.5, y);
                       Rgb8 mixed;
                       for (std::size_t k = 0; k < 3; ++k)
                         mixed[k] = static_cast<unsigned char>(
                             w[0] * colors[0][k] + w[1] * colors[1][k] + w[2] * colors[2][k] +
                             w[3] * colors[3][k] + 0.5);
                       if (mixed == uncovered) mixed[1] = 1;
                       line[c] = mixed;
                     }
                   });
}

void GrayImage::fill_smooth(std::span<const PixelPoint> corners, const BilinearCell& cell) {
  if (corners.size() != 4) return;
  paint_polygon<4>(samples_.data(), width_, height_, corners,
                   [&cell](std::uint16_t* line, std::size_t r, std::size_t c0, std::size_t c1) {
                     const double y = static_cast<double>(r) + 0.5;
                     for (std::size_t c = c0; c < c1; ++c)
                       line[c] = gray_sample(cell.gray_at(static_cast<double>(c) + 0.5, y));
                   });
}

std::vector<unsigned char> GrayImage::take_missing() {
  const std::size_t row_bytes = (static_cast<std::size_t>(width_) + 7) / 8;
  std::vector<unsigned char> mask(row_bytes * static_cast<std::size_t>(height_));
  for (int r = 0; r < height_; ++r) {
    std::uint16_t* const line = samples_.data() + static_cast<std::size_t>(r) * width_;
    unsigned char* const bits = mask.data() + static_cast<std::size_t>(r) * row_bytes;
    for (int c = 0; c < width_; ++c)
      if (line[c] == missing) {
        line[c] = uncovered;
        bits[c / 8] = static_cast<unsigned char>(bits[c / 8] | 0x80 >> (c % 8));
      }
  }
  return mask;
}

std::uint16_t gray_sample(double v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return GrayImage::gray_steps;
  return static_cast<std::uint16_t>(v * GrayImage::gray_steps + 0.5);
}

ImageFrame image_frame(const Layout& layout, int dpi, bool turned_upright) {
  ImageFrame f;
  f.pixel = 7200.0 / dpi;  // a page unit is 1/100 bp
  // The device's pixel edges lie at multiples of a pixel from its lower left corner, which on a
  // turned page is the page point (0, paper height) — unless the device shows the page upright,
  // as the conversions into PDF and PNG do.
  const double shift_y =
      layout.paper.landscape && !turned_upright ? std::fmod(layout.paper.height, f.pixel) : 0;
  const double left = std::max<double>(layout.left, 0);
  const double bottom = std::max<double>(layout.bottom, 0);
  const double right = std::min<double>(layout.right, layout.paper.width);
  const double top = std::min<double>(layout.top, layout.paper.height);
  if (!(left < right && bottom < top)) return f;
  f.origin_x = std::floor(left / f.pixel) * f.pixel;
  f.origin_y = std::floor((bottom - shift_y) / f.pixel) * f.pixel + shift_y;
  f.width = static_cast<int>(std::ceil((right - f.origin_x) / f.pixel));
  f.height = static_cast<int>(std::ceil((top - f.origin_y) / f.pixel));
  return f;
}

std::size_t image_memory(const Layout& layout, int dpi, bool lit) {
  // Besides the samples and the mask: two pieces of a megabyte of data with room for their
  // compressed form, the compressors and the rows being packed.
  constexpr std::size_t working = std::size_t{8} << 20;
  std::size_t most = 0;
  for (const bool upright : {false, true}) {
    const ImageFrame f = image_frame(layout, dpi, upright);
    const auto w = static_cast<std::size_t>(f.width), h = static_cast<std::size_t>(f.height);
    most = std::max(most, lit ? w * h * sizeof(Rgb8) : w * h * sizeof(std::uint16_t) + (w + 7) / 8 * h);
  }
  return most + working;
}

namespace {

// An amount of memory as a reader takes it in: megabytes, or gigabytes to one decimal.
std::string memory_text(std::size_t bytes) {
  const double megabytes = static_cast<double>(bytes) / 1e6;
  if (megabytes < 1000) return std::to_string(static_cast<long long>(std::ceil(megabytes))) + " MB";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", std::ceil(megabytes / 100) / 10);
  return text;
}

}  // namespace

void require_image_memory(const Layout& layout, int dpi, bool picture_output, bool lit) {
  const std::size_t need = image_memory(layout, dpi, lit);
  if (platform::can_reserve(need)) return;
  // A resolution to suggest: the highest of the usual ones whose picture fits with room to
  // spare, since the rest of the run takes memory too.
  constexpr int usual[] = {2000, 1600, 1200, 1000, 800, 600, 500, 400, 300, 200, 150, 100, 75, 50, 25, 10};
  std::string advice = "; --vector draws the map without a picture";
  for (const int lower : usual) {
    if (lower >= dpi) continue;
    const std::size_t lower_need = image_memory(layout, lower, lit);
    if (platform::can_reserve(lower_need + lower_need / 4 + (std::size_t{32} << 20))) {
      advice = (picture_output ? "; --dpi " : "; --image=") + std::to_string(lower) + " fits";
      break;
    }
  }
  fail("The image of " + std::to_string(dpi) + " dpi needs " + memory_text(need) +
       ", more than can be had" + advice + "\n");
}

ImageMap::ImageMap(const MapStyle& style, int dpi, const Layout& layout, ColorMapping& colors,
                   DocumentWriter& out, Reporter& reporter)
    : GridMap(style, layout, colors, out, reporter),
      image_(layout, dpi, out, colors.lighting() != nullptr) {
  writes_lines_ = false;
}

void ImageMap::write_line_width() {}

bool ImageMap::draw_strip(const ScanView& prev, const ScanView& cur, bool& gave_up) {
  if (cells_on_points()) {
    draw_point_cells(prev, cur, gave_up);
    return false;
  }
  draw_quadrangles(prev, cur, gave_up,
                   [this](const Quadrangle& q, std::optional<double> gray, double light) {
                     fill_quadrangle(q, gray, light);
                   });
  return false;  // nothing is written before the map ends
}

void ImageMap::write_point_cell(const Quadrangle& q, std::optional<double> gray, double light) {
  fill_quadrangle(q, gray, light);
}

void ImageMap::fill_quadrangle(const Quadrangle& q, std::optional<double> gray, double light) {
  const auto at = [this](long long x, long long y) {
    return image_.at(static_cast<double>(x), static_cast<double>(y));
  };
  const long long bx = q.ax + q.ab_x, by = q.ay + q.ab_y;
  const long long dx = bx + q.bd_x, dy = by + q.bd_y;
  const std::array<PixelPoint, 4> corners{at(q.ax, q.ay), at(bx, by), at(dx, dy),
                                          at(dx + q.de_x, dy + q.de_y)};
  if (image_.lit())
    image_.fill_lit(corners, gray ? std::optional<Rgb8>(colors_.lit_color(*gray, light)) : std::nullopt,
                    missing_bytes());
  else
    image_.fill(corners, gray);
}

Rgb8 ImageMap::missing_bytes() const {
  const PaletteColor c = layout_.missing_color.value_or(PaletteColor{});
  const auto byte = [](double v) {
    return static_cast<unsigned char>(std::floor(std::clamp(v, 0.0, 1.0) * 255 + 0.5));
  };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

void ImageMap::finish() {
  draw_last_point_cells();
  image_.write(out_, colors_);
}

namespace {

// The picture of what was drawn before a failure. Its writer takes its memory before it writes
// anything, so when even that memory is missing the document goes on without the picture.
void write_after_failure(MapImage& image, DocumentWriter& out, ColorMapping& colors) noexcept {
  try {
    image.write(out, colors);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

void ImageMap::finish_after_failure() noexcept { write_after_failure(image_, out_, colors_); }

void MapImage::fill(std::span<const PixelPoint> corners, std::optional<double> gray) {
  image_.fill(corners, gray ? gray_sample(*gray) : GrayImage::missing);
  drawn_ = true;
  has_missing_ = has_missing_ || !gray;
  last_gray_ = gray;
}

void MapImage::fill_lit(std::span<const PixelPoint> corners, std::optional<Rgb8> color,
                        const Rgb8& missing) {
  colors_.fill(corners, color.value_or(missing));
  drawn_ = true;
  last_color_ = color;
}

void MapImage::fill_lit_bilinear(std::span<const PixelPoint> corners, const BilinearCell& cell,
                                 const std::array<Rgb8, 4>& colors) {
  colors_.fill_bilinear(corners, cell, colors);
  drawn_ = true;
  last_color_ = colors[0];
}

void MapImage::fill_smooth(std::span<const PixelPoint> corners, const BilinearCell& cell,
                           double last_gray) {
  image_.fill_smooth(corners, cell);
  drawn_ = true;
  last_gray_ = last_gray;
}

ImageRodMap::ImageRodMap(const MapStyle& style, int dpi, const Layout& layout, ColorMapping& colors,
                         DocumentWriter& out, Reporter& reporter)
    : MapWriter(style, layout, colors, out, reporter),
      image_(layout, dpi, out),
      // The width in force before the first rod: the clip path's 0, or the one fixed width.
      width_(style.rod_width > 0 ? 0 : layout.fixed_rod_width) {}

// The rods of scan `s` with `t` as the neighbour that sets the widths, as the vector form
// strokes them; a page point array is absent when the points are to be mapped here.
void ImageRodMap::draw_scan(const ScanView& s, const PagePoint* page, const ScanView& t,
                            const PagePoint* neighbour) {
  const auto point = [this](const ScanView& v, const PagePoint* p, std::size_t i) {
    return p != nullptr ? p[i] : map_point(layout_, v.x[i], v.y[i]);
  };
  const double w = style_.rod_width;
  const std::size_t n = s.count;
  for (std::size_t i = 0; i < n; ++i) {
    const bool wanted =
        s.in_range[i] || (i + 1 < n && s.in_range[i + 1]) || (i > 0 && s.in_range[i - 1]);
    if (!wanted) continue;
    const PagePoint a = point(s, page, i);
    const PagePoint before = point(s, page, i == 0 ? 1 : i - 1);
    const PagePoint after = i + 1 < n ? point(s, page, i + 1) : a;
    if (!(a.on_page && before.on_page && after.on_page)) continue;
    const bool missing = std::isnan(s.z[i]);
    if (missing && !layout_.missing_color) continue;
    const std::optional<double> gray =
        missing ? std::nullopt : std::optional<double>(colors_.gray_of_z(s.z[i]));
    const PagePoint k = w > 0 && i < t.count ? point(t, neighbour, i) : PagePoint{0, 0, false};
    if (k.on_page) width_ = w * static_cast<double>(rod_distance(a, k));
    const RodSpan rod = rod_span(before, a, after, i, n);
    const long long rx = rod.x, ry = rod.y, lx = rod.dx, ly = rod.dy;
    // A stroke with butt caps: the rectangle along the rod; a thinner one still paints a pixel.
    const double length = std::hypot(static_cast<double>(lx), static_cast<double>(ly));
    if (length == 0) continue;
    const double half = std::max(width_, image_.pixel()) / 2;
    const double nx = -static_cast<double>(ly) / length * half;
    const double ny = static_cast<double>(lx) / length * half;
    const double x0 = static_cast<double>(rx), y0 = static_cast<double>(ry);
    const double x1 = x0 + static_cast<double>(lx), y1 = y0 + static_cast<double>(ly);
    const std::array<PixelPoint, 4> corners{
        image_.at(x0 + nx, y0 + ny), image_.at(x1 + nx, y1 + ny), image_.at(x1 - nx, y1 - ny),
        image_.at(x0 - nx, y0 - ny)};
    image_.fill(corners, gray);
  }
}

bool ImageRodMap::draw_strip(const ScanView& previous, const ScanView& current, bool&) {
  draw_scan(previous, previous_page_.data(), current, current_page_.data());
  return false;
}

void ImageRodMap::draw_after_stop(const ScanView& previous, const ScanView& current) {
  draw_scan(current, current_page_.data(), previous, nullptr);
}

void ImageRodMap::finish() { image_.write(out_, colors_); }

void ImageRodMap::finish_after_failure() noexcept { write_after_failure(image_, out_, colors_); }

void MapImage::write(DocumentWriter& out, ColorMapping& colors) {
  if (lit_) {
    // The missing cells are drawn in the picture in their colour: no mask of their own.
    if (colors_.width() > 0 && colors_.height() > 0) write_color_image(out, frame_, colors_);
    if (drawn_) {
      if (last_color_)
        colors.write_rgb(out, *last_color_);
      else
        colors.write_cell(out, std::nullopt);
    }
    return;
  }
  if (image_.width() > 0 && image_.height() > 0) {
    const SampleDepth depth =
        indexed_sample_bits(out) == 12 ? SampleDepth::twelve : SampleDepth::eight;
    if (has_missing_) {
      const std::vector<unsigned char> mask = image_.take_missing();
      write_image(out, frame_, image_, depth);
      write_missing_mask(out, frame_, mask);
    } else {
      write_image(out, frame_, image_, depth);
    }
  }
  if (drawn_) colors.write_cell(out, last_gray_);
}

}  // namespace quorix
