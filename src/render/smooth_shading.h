// Smooth shading of the grid map (--shading smooth): the gray values of a quadrangle's four
// corners interpolated bilinearly across it, as PostScript patch shadings or pixel by pixel in the
// image form.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "render/grid_map.h"
#include "render/image_map.h"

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
  double gray_at(double x, double y) const;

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
/// of its two scans ("[x y t ...] [x y t ...] qxS").
void write_smooth_procedures(DocumentWriter& out);

/// The grid map drawn with smooth shading as vectors: each run of neighbouring quadrangles of a
/// strip is one patch shading (a Coons patch a quadrangle, its sides straight, so that position
/// and colour are both bilinear in the patch's parameters).
class SmoothGridMap : public GridMap {
 public:
  SmoothGridMap(const MapStyle& style, const Layout& layout, ColorMapping& colors,
                DocumentWriter& out, Reporter& reporter)
      : GridMap(style, layout, colors, out, reporter) {
    between_points_ = true;
  }

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;

 protected:
  void write_line_width() override;

 private:
  struct Vertex {
    int x, y, t;
  };
  /// Writes the run of quadrangles gathered so far, if any; false when the output gave up.
  bool write_run();

  std::vector<Vertex> previous_row_;  ///< The run's vertices on the previous scan.
  std::vector<Vertex> current_row_;
};

/// The grid map drawn with smooth shading into an image: each pixel takes the gray value
/// interpolated at its centre.
class SmoothImageMap : public ImageMap {
 public:
  SmoothImageMap(const MapStyle& style, int dpi, const Layout& layout, ColorMapping& colors,
                 DocumentWriter& out, Reporter& reporter)
      : ImageMap(style, dpi, layout, colors, out, reporter) {
    between_points_ = true;
  }

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;
};

}  // namespace quorix
