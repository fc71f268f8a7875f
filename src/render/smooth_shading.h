// Smooth shading of the grid map (--shading smooth): the gray values of a quadrangle's four
// corners interpolated bilinearly across it, as PostScript patch shadings or pixel by pixel in the
// image form.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "render/grid_map.h"
#include "render/image_map.h"
#include "render/point_cells.h"
#include "render/relief_shading.h"

namespace quorix {

/// A quadrangle whose gray value is interpolated bilinearly between its corners: a point's gray
/// value is found from its place (u, v) in the quadrangle, the inverse of
/// P(u, v) = (1-u)(1-v) A + u(1-v) E + u v D + (1-u) v B, where A, E lie on one scan and B, D on
/// the next (the corners in the order of `Quadrangle`: A, B, D, E).
class BilinearCell {
 public:
  BilinearCell(const std::array<PixelPoint, 4>& corners, const std::array<double, 4>& grays);

  /// The gray value at (x, y); a point outside the quadrangle takes that of the nearest place on
  /// its border in (u, v).
  double gray_at(double x, double y) const {
    const std::array<double, 4> w = weights_at(x, y);
    return w[0] * grays_[0] + w[1] * grays_[1] + w[2] * grays_[2] + w[3] * grays_[3];
  }

  /// The weights of the corners A, B, D, E at (x, y), which sum to 1; a point outside the
  /// quadrangle takes those of the nearest place on its border in (u, v).
  std::array<double, 4> weights_at(double x, double y) const;

 private:
  PixelPoint a_;
  double ex_, ey_;  ///< E - A
  double fx_, fy_;  ///< B - A
  double gx_, gy_;  ///< A - E + D - B: the twist; 0 for a parallelogram.
  std::array<double, 4> grays_;  ///< At A, B, D, E.
};

/// Writes what the vector form of smooth shading needs before its first strip: the colours of
/// the gray values sampled through the colour operator `g` into a function of the gray value,
/// the patch shading that uses it and `qxS`, which draws a run of quadrangles from the vertices
/// of its two scans ("[x y t ...] [x y t ...] qxS"). Under relief shading (`lit`) the vertices
/// carry their lit colours instead, as bytes ("[x y r g b ...] [x y r g b ...] qxS"), and the
/// patches mix them.
void write_smooth_procedures(DocumentWriter& out, bool lit = false);

/// The strips of smooth shading under relief shading. The light at a point needs the scans on
/// both sides of it, so the strip between two scans is drawn when the scan after the later one
/// has been read, or when the run ends: three scans are held. `Draw` is called as
/// `draw(earlier, earlier_light, later, later_light)` with the intensities at the points of both
/// scans and returns whether it drew anything.
class LitStrips {
 public:
  LitStrips(const ReliefLighting& lighting, ScanAlignment alignment)
      : lighting_(lighting), alignment_(alignment) {}

  /// A run begins with `first`; the last strip of the run before must have been drawn (`last`).
  void start_run(const ScanView& first) { scans_.start_run(first); }

  /// The strip between `previous` and `current`: the one before it is due.
  template <typename Draw>
  bool strip(const ScanView& previous, const ScanView& current, Draw draw) {
    return scans_.strip(previous, current, lit(draw));
  }

  /// The run has ended: its last strip is due.
  template <typename Draw>
  bool last(Draw draw) {
    return scans_.last(lit(draw));
  }

 private:
  template <typename Draw>
  auto lit(Draw& draw) {
    return [this, &draw](const ScanView* before, const ScanView& scan, const ScanView* after) {
      if (later_light_.size() < scan.count) later_light_.resize(scan.count);
      for (std::size_t i = 0; i < scan.count; ++i)
        later_light_[i] = std::isnan(scan.z[i])
                              ? 0.5
                              : lighting_.intensity(point_gradient(before, scan, after, i, alignment_));
      bool drawn = false;
      if (before != nullptr) drawn = draw(*before, earlier_light_.data(), scan, later_light_.data());
      std::swap(earlier_light_, later_light_);
      return drawn;
    };
  }

  const ReliefLighting& lighting_;
  ScanAlignment alignment_;
  CellScans scans_;
  std::vector<double> earlier_light_, later_light_;  ///< The intensities at the points.
};

/// The grid map drawn with smooth shading as vectors: each run of neighbouring quadrangles of a
/// strip is one patch shading (a Coons patch a quadrangle, its sides straight, so that position
/// and colour are both bilinear in the patch's parameters).
class SmoothGridMap : public GridMap {
 public:
  SmoothGridMap(const MapStyle& style, const Layout& layout, ColorMapping& colors,
                DocumentWriter& out, Reporter& reporter)
      : GridMap(style, layout, colors, out, reporter) {
    between_points_ = true;
    if (const ReliefLighting* lighting = colors.lighting()) lit_.emplace(*lighting, style.alignment);
  }

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;
  void start_run(const ScanView& first) override;
  void draw_after_stop(const ScanView& previous, const ScanView& current) override;
  void finish() override;

 protected:
  void write_line_width() override;

 private:
  struct Vertex {
    int x, y, t;
    Rgb8 color{};  ///< Under relief shading: the lit colour, written instead of t.
  };
  /// Writes the run of quadrangles gathered so far, if any; false when the output gave up.
  bool write_run();
  /// Draws the strip between `prev` and `cur` with the page points `previous` and `current`
  /// and, under relief shading, the intensities at the points (else null).
  bool draw_cells(const ScanView& prev, const PagePoint* previous, const double* previous_light,
                  const ScanView& cur, const PagePoint* current, const double* current_light,
                  bool& gave_up);
  /// Under relief shading: draws the strip that the lit strips hold back, if any.
  void draw_held_strip();

  std::vector<Vertex> previous_row_;  ///< The run's vertices on the previous scan.
  std::vector<Vertex> current_row_;
  std::optional<LitStrips> lit_;  ///< Under relief shading.
  std::vector<PagePoint> earlier_page_, later_page_;  ///< The page points of a held strip.
  bool gave_up_ = false;  ///< Writing failed for good: no more strips.
};

/// The grid map drawn with smooth shading into an image: each pixel takes the gray value
/// interpolated at its centre.
class SmoothImageMap : public ImageMap {
 public:
  SmoothImageMap(const MapStyle& style, int dpi, const Layout& layout, ColorMapping& colors,
                 DocumentWriter& out, Reporter& reporter)
      : ImageMap(style, dpi, layout, colors, out, reporter) {
    between_points_ = true;
    if (const ReliefLighting* lighting = colors.lighting()) lit_.emplace(*lighting, style.alignment);
  }

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;
  void start_run(const ScanView& first) override;
  void draw_after_stop(const ScanView& previous, const ScanView& current) override;
  void finish() override;

 private:
  /// Fills the cells of the strip between `prev` and `cur` (page points `previous` and
  /// `current`), under relief shading with the intensities at the points (else null).
  void fill_cells(const ScanView& prev, const PagePoint* previous, const double* previous_light,
                  const ScanView& cur, const PagePoint* current, const double* current_light);
  /// Under relief shading: fills the strip that the lit strips hold back, if any.
  void fill_held_strip();

  std::optional<LitStrips> lit_;  ///< Under relief shading.
  std::vector<PagePoint> earlier_page_, later_page_;  ///< The page points of a held strip.
};

}  // namespace quorix
