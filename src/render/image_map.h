// The image form of the map: the strips are scan-converted into a picture of gray samples, which
// the document receives as one compressed image when the map ends.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/large_array.h"
#include "render/color_map.h"
#include "render/grid_map.h"

namespace quorix {

class BilinearCell;

/// A point in pixel units of a `GrayImage`: pixel (c, r) covers [c, c + 1) x [r, r + 1).
struct PixelPoint {
  double x;
  double y;
};

/// A picture of 12-bit gray samples, row 0 at the bottom, filled polygon by polygon.
class GrayImage {
 public:
  /// The sample of a pixel that nothing covers; a gray value takes 0 to `gray_steps`.
  static constexpr std::uint16_t uncovered = 4095;
  static constexpr int gray_steps = 4094;
  /// The sample of a pixel of a cell with a missing value. It lies beyond the 12 bits written:
  /// `take_missing` turns it into `uncovered` and a mask of its own.
  static constexpr std::uint16_t missing = 4096;

  GrayImage(int width, int height)
      : width_(width), height_(height),
        samples_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    std::fill(samples_.data(), samples_.data() + samples_.size(), uncovered);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint16_t at(int column, int row) const {
    return samples_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(column)];
  }
  const std::uint16_t* row(int r) const {
    return samples_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_);
  }

  /// Sets every pixel whose centre lies inside the polygon (nonzero winding) to `sample`. A
  /// centre on a left or lower edge is inside, one on a right or upper edge outside, so polygons
  /// that share an edge meet without a gap and without a pixel painted twice.
  void fill(std::span<const PixelPoint> corners, std::uint16_t sample);

  /// Sets the same pixels as `fill` to the samples of the gray values `cell` gives at their
  /// centres (smooth shading).
  void fill_smooth(std::span<const PixelPoint> corners, const BilinearCell& cell);

  /// Turns the `missing` samples into `uncovered` ones and returns where they were: one bit a
  /// pixel, set for a missing one, the first pixel of a row in the high bit, rows ending on a
  /// byte, row 0 first.
  std::vector<unsigned char> take_missing();

 private:
  int width_;
  int height_;
  platform::LargeArray<std::uint16_t> samples_;  ///< Megabytes, filled at once.
};

/// A picture of colours, 8 bits a component, row 0 at the bottom, filled polygon by polygon: the
/// picture of a map under relief shading, whose cells each have a colour of their own.
class ColorImage {
 public:
  /// The colour of a pixel that nothing covers; a cell of that very colour is drawn in one a
  /// step of green away from it.
  static constexpr Rgb8 uncovered{255, 0, 255};

  ColorImage(int width, int height)
      : width_(width), height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    std::fill(pixels_.data(), pixels_.data() + pixels_.size(), uncovered);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb8 at(int column, int row) const {
    return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(column)];
  }
  const Rgb8* row(int r) const {
    return pixels_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_);
  }

  /// Sets the pixels that `GrayImage::fill` would set to `color`.
  void fill(std::span<const PixelPoint> corners, Rgb8 color);

  /// Sets the pixels that `GrayImage::fill_smooth` would set to the colours `colors` of the
  /// corners A, B, D, E mixed with the weights `cell` gives at their centres.
  void fill_bilinear(std::span<const PixelPoint> corners, const BilinearCell& cell,
                     const std::array<Rgb8, 4>& colors);

 private:
  int width_;
  int height_;
  platform::LargeArray<Rgb8> pixels_;
};

/// The sample of a gray value 0..1.
std::uint16_t gray_sample(double v);

/// Where the image lies on the page: its pixels are aligned with those of a device of the same
/// resolution, and it covers the part of the graph that lies on the paper.
struct ImageFrame {
  double pixel = 1;  ///< The size of a pixel in page units.
  double origin_x = 0;  ///< The page point of the image's lower left corner.
  double origin_y = 0;
  int width = 0;
  int height = 0;
};

/// The frame of the graph's image at `dpi` dots per inch, on a device that shows a turned page
/// as the document turns it, or `turned_upright`.
ImageFrame image_frame(const Layout& layout, int dpi, bool turned_upright);

/// The memory the picture of the graph at `dpi` takes while it is drawn and written: its samples,
/// the mask of missing cells and the compressor's buffers, on either kind of device; for a `lit`
/// map (relief shading) three bytes of colour a pixel instead of the samples and the mask.
std::size_t image_memory(const Layout& layout, int dpi, bool lit = false);

/// Fails with a report when the memory of the picture at `dpi` cannot be had, naming a lower
/// resolution whose picture, with room to spare for the rest of the run, can: as --dpi for a
/// `picture_output` (PNG, JPEG, TIFF), whose map is drawn at the picture's resolution, else as
/// --image. `lit` as for `image_memory`.
void require_image_memory(const Layout& layout, int dpi, bool picture_output = false,
                          bool lit = false);

/// Whether the destination's device shows a turned page upright: every conversion but the EPS's
/// does.
inline bool turns_page_upright(const DocumentWriter& out) {
  return out.form() != OutputForm::postscript && out.form() != OutputForm::eps;
}

/// The picture of a map form and its place on the page; it writes itself into the document.
class MapImage {
 public:
  /// The picture of the graph at `dpi` dots per inch, its pixels aligned with those of the
  /// device that `out` is drawn on.
  MapImage(const Layout& layout, int dpi, const DocumentWriter& out, bool lit = false)
      : frame_(image_frame(layout, dpi, turns_page_upright(out))),
        lit_(lit),
        image_(lit ? 0 : frame_.width, lit ? 0 : frame_.height),
        colors_(lit ? frame_.width : 0, lit ? frame_.height : 0) {}

  /// The pixel point of a page point.
  PixelPoint at(double x, double y) const {
    return {(x - frame_.origin_x) / frame_.pixel, (y - frame_.origin_y) / frame_.pixel};
  }
  double pixel() const { return frame_.pixel; }

  /// Fills the polygon with the gray value `gray` (0..1; none: the missing colour) and
  /// remembers it as the last one.
  void fill(std::span<const PixelPoint> corners, std::optional<double> gray);

  /// Fills the polygon with the gray values of `cell` and remembers `last_gray` as the last one.
  void fill_smooth(std::span<const PixelPoint> corners, const BilinearCell& cell,
                   double last_gray);

  /// The picture of a lit map: fills the polygon with the colour `color` (none: the missing
  /// colour `missing`) and remembers it as the last one.
  void fill_lit(std::span<const PixelPoint> corners, std::optional<Rgb8> color,
                const Rgb8& missing);

  /// The picture of a lit map: fills the polygon with the colours `colors` of its corners A, B,
  /// D, E mixed bilinearly (smooth shading), and remembers A's as the last colour.
  void fill_lit_bilinear(std::span<const PixelPoint> corners, const BilinearCell& cell,
                         const std::array<Rgb8, 4>& colors);

  /// Whether the picture holds colours (a lit map) rather than gray values.
  bool lit() const { return lit_; }

  /// Writes the image (and over it the mask of the cells with a missing value, in the missing
  /// colour), then the colour setting of the last cell, so that what follows the map (the
  /// legend) is written as after the vector form.
  void write(DocumentWriter& out, ColorMapping& colors);

 private:
  ImageFrame frame_;
  bool lit_;
  GrayImage image_;     ///< The picture of gray values; empty for a lit map.
  ColorImage colors_;   ///< The picture of a lit map; empty for others.
  std::optional<Rgb8> last_color_;  ///< A lit map's last colour; none: missing.
  bool drawn_ = false;               ///< Some cell was drawn.
  bool has_missing_ = false;         ///< Some cell took the missing colour.
  std::optional<double> last_gray_;  ///< The gray of the last cell drawn; none: missing.
};

/// The grid map drawn into an image of `dpi` dots per inch.
class ImageMap : public GridMap {
 public:
  ImageMap(const MapStyle& style, int dpi, const Layout& layout, ColorMapping& colors,
           DocumentWriter& out, Reporter& reporter);

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;

  /// Writes the image into the document.
  void finish() override;
  void finish_after_failure() noexcept override;

 protected:
  void write_line_width() override;
  void write_point_cell(const Quadrangle& cell, std::optional<double> gray, double light) override;
  /// Fills the pixels of a quadrangle given in page units with its gray value lit by `light`.
  void fill_quadrangle(const Quadrangle& q, std::optional<double> gray, double light);
  /// The missing colour in bytes, as the picture of a lit map holds it.
  Rgb8 missing_bytes() const;

  MapImage image_;
};

/// The truncation rods drawn into an image: each rod is the rectangle its stroke covers, at
/// least a pixel wide.
class ImageRodMap : public MapWriter {
 public:
  ImageRodMap(const MapStyle& style, int dpi, const Layout& layout, ColorMapping& colors,
              DocumentWriter& out, Reporter& reporter);

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;
  void draw_after_stop(const ScanView& previous, const ScanView& current) override;
  void finish() override;
  void finish_after_failure() noexcept override;

 protected:
  void write_line_width() override {}

 private:
  void draw_scan(const ScanView& s, const PagePoint* page, const ScanView& t,
                 const PagePoint* neighbour);

  MapImage image_;
  double width_;  ///< The line width in force, in page units.
};

}  // namespace quorix
