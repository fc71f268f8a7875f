// Palette (CPT) files: their text read into segments or keys, and the colour they give a z value.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/palette_tables.h"

namespace quorix {

/// The space in which a file's colours are mixed between the ends of a segment. CMYK colours
/// are mixed as the RGB colours they stand for.
enum class CptColorModel { rgb, hsv, cmyk };

/// A colour as a file gives it: its RGB components (0..1), and for a file mixed in HSV its hue
/// (degrees), saturation and value (0..1) as written, which keep a hue turned past 360.
struct CptColor {
  PaletteColor rgb;
  std::array<double, 3> hsv{};
  bool skipped = false;  ///< "-": the slice is left unpainted, which shows the paper (white).
};

/// One line of a CPT file: the colours at z0 and z1, mixed in between.
struct CptSegment {
  double z0 = 0;
  PaletteColor color0;
  double z1 = 0;
  PaletteColor color1;
  std::array<double, 3> hsv0{};  ///< The ends in HSV, for a file mixed in HSV.
  std::array<double, 3> hsv1{};
  std::string label;             ///< The text after ';', if any.
};

/// One line of a categorical file: the colour of the z value `key`.
struct CptKey {
  long long key = 0;
  PaletteColor color;
  std::string label;  ///< The text after ';'; empty: the key's number is shown.
};

/// A parsed CPT file: segments over a z range, or keys (a categorical file), never both.
struct CptPalette {
  CptColorModel model = CptColorModel::rgb;
  std::vector<CptSegment> segments;     ///< Each starts where the one before ends.
  std::vector<CptKey> keys;             ///< Sorted by key, each key once.
  std::optional<PaletteColor> below;    ///< B: below the first segment.
  std::optional<PaletteColor> above;    ///< F: above the last segment.
  std::optional<PaletteColor> missing;  ///< N: a missing value (and, with keys, any other z).
  bool hard_hinge = false;  ///< HARD_HINGE or HINGE = z: the two halves stretch apart at z 0.
  std::optional<std::array<double, 2>> default_range;  ///< RANGE = lo/hi, read but not used.

  bool categorical() const { return !keys.empty(); }
  /// Segments running from 0 or -1 to 1: a file whose z is stretched over the drawn range.
  bool normalised() const;
};

/// Parses CPT text. Lines are "z0 colour z1 colour [L|U|B] [;label]", "key colour [L|U|B]
/// [;label]", "B|F|N colour", comments from '#' (with the header words COLOR_MODEL, RANGE,
/// HARD_HINGE, SOFT_HINGE and HINGE), blank lines; a colour is "r g b" (or "h s v", "c m y k" as the colour
/// model says), "r/g/b", a gray "v", "#rrggbb", a name, "h-s-v", "c/m/y/k" or "-". Throws a
/// Failure naming `source`, the line, the word and what was expected there.
CptPalette parse_cpt(std::string_view text, std::string_view source);

/// The colour of `z` (in the file's own z) in a palette of segments: the segment with
/// z0 <= z < z1 (the last one also at its z1), mixed in the file's colour model; below and above
/// the segments the B and F colours, else the end colours.
PaletteColor cpt_color(const CptPalette& palette, double z);

/// HSV (hue in degrees, any turn; saturation and value 0..1) as RGB.
PaletteColor rgb_of_hsv(double h, double s, double v);

}  // namespace quorix
