// Gray values of z and the colour settings that the map and the legend write for them.
#pragma once

#include <array>
#include <optional>

#include "config/config.h"
#include "formula/formula.h"
#include "render/layout.h"
#include "render/relief_shading.h"

namespace quorix {

class DocumentWriter;

/// A colour of 8 bits a component: red, green and blue.
using Rgb8 = std::array<unsigned char, 3>;

/// The value (0..1) of colour formula `n` (0 to 33, the numbers of the rgb formulas) at `x`, as
/// the document's colour operator computes it before `setrgbcolor` clamps it.
double colour_formula(int n, double x);

/// The colour state shared by the map and the legend for the whole run.
class ColorMapping {
 public:
  /// `layout` and `random` must outlive it; the gray formula of `map` draws random() from
  /// `random`.
  ColorMapping(const MapStyle& map, const Layout& layout, FormulaRandom& random);

  /// The gray value (0..1) of a z value (a logarithm with logarithmic z): its place in the drawn
  /// z range, reshaped by the gray formula and inverted for a negative image. A z below the range
  /// gives the lower gray value 0 and a z above it the upper value 1; so does a z that is not a
  /// number, which counts as lying below the range. When the range is a single value, that value
  /// gives the middle gray 0.5. With a categorical palette: the gray value of z's key, or for a
  /// z that is no key in the drawn range (a fraction, a number between keys) that of the
  /// palette's colour for other values.
  double gray_of_z(double z);

  /// Writes the colour setting "v g " for the gray value v, unless v repeats the value written
  /// last. A negative v always writes "0 g " and makes the next value write in any case. The
  /// number never has an exponent or more than four decimals.
  void write_gray(DocumentWriter& out, double v);

  /// Writes the colour setting of a map cell: "v g " as `write_gray` for a gray value, the
  /// missing colour for none (a cell with a missing value). After the missing colour the next
  /// gray value is written in any case.
  void write_cell(DocumentWriter& out, std::optional<double> v) {
    if (v)
      write_gray(out, *v);
    else
      write_missing(out);
  }

  /// Writes the colour setting of a map cell under relief shading: as `write_cell` without a
  /// light; with one, the colour of the gray value lit by `intensity` as "r g b k " (bytes),
  /// unless it repeats the colour written last.
  void write_cell(DocumentWriter& out, std::optional<double> v, double intensity) {
    if (!lighting_ || !v)
      write_cell(out, v);
    else
      write_rgb(out, lit_color(*v, intensity));
  }

  /// Lights the map's cells with `lighting`; without a call they are unlit.
  void light_with(const ReliefLighting& lighting) { lighting_ = lighting; }

  /// The light of relief shading; null when the map is not shaded.
  const ReliefLighting* lighting() const { return lighting_ ? &*lighting_ : nullptr; }

  /// The colour (each component 0..1) that the document's colour operator `g` gives the gray
  /// value `v`: its palette's, its gray or its rgb formulas'.
  std::array<double, 3> color_of_gray(double v) const;

  /// The colour of the gray value `v` lit by `intensity` (a soft light), in bytes.
  Rgb8 lit_color(double v, double intensity) const;

  /// Writes the colour setting "r g b k " of a colour in bytes, unless it repeats the one
  /// written last.
  void write_rgb(DocumentWriter& out, const Rgb8& color);

 private:
  double place_in_range(double z) const;
  void write_missing(DocumentWriter& out);

  const Layout& layout_;
  ColorMode mode_;
  std::array<int, 3> rgb_formulas_;
  std::optional<ReliefLighting> lighting_;
  std::optional<Rgb8> last_rgb_;  ///< Absent until the first lit colour is written.
  bool negative_;
  FormulaRandom& random_;
  std::optional<ColumnFormula> gray_formula_;  ///< Compiled once.
  std::optional<double> last_gray_;            ///< Absent until the first value is written.
};

/// The bits of an indexed colour's sample that the document can hold: twelve, or eight where it
/// is made into PDF, whose indexed colours go no further (its maker would turn an image of
/// finer samples into a rectangle for every run of pixels), an SVG too.
int indexed_sample_bits(const DocumentWriter& out);

/// Writes the procedure that fills `qxlut`, the colour table of an indexed image, through the
/// document's colour operator `g`: entry i, for i from 0 to `steps`, is the colour of the gray
/// value i / `steps`, in a table of `entries` colours.
void write_color_table(DocumentWriter& out, int entries, int steps);

}  // namespace quorix
