// Gray values of z and their colour settings in the document.
#include "render/color_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "render/document_writer.h"
#include "render/palette.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// PostScript's sine and cosine take degrees.
double sin_degrees(double d) { return std::sin(d * std::numbers::pi / 180); }
double cos_degrees(double d) { return std::cos(d * std::numbers::pi / 180); }

// A component as setrgbcolor and setgray take it.
double clamp_unit(double c) { return std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0); }

unsigned char byte_of_unit(double c) {
  return static_cast<unsigned char>(std::floor(clamp_unit(c) * 255 + 0.5));
}

}  // namespace

// The fragments /cF0 to /cF33 of the prolog, in the same order.
double colour_formula(int n, double x) {
  switch (n) {
    case 0: return 0;
    case 1: return 0.5;
    case 2: return 1;
    case 3: return x;
    case 4: return x * x;
    case 5: return x * x * x;
    case 6: return x * x * x * x;
    case 7: return std::sqrt(x);
    case 8: return std::sqrt(std::sqrt(x));
    case 9: return sin_degrees(90 * x);
    case 10: return cos_degrees(90 * x);
    case 11: return std::abs(x - 0.5);
    case 12: return (2 * x - 1) * (2 * x - 1);
    case 13: return sin_degrees(180 * x);
    case 14: return std::abs(cos_degrees(180 * x));
    case 15: return sin_degrees(360 * x);
    case 16: return cos_degrees(360 * x);
    case 17: return std::abs(sin_degrees(360 * x));
    case 18: return std::abs(cos_degrees(360 * x));
    case 19: return std::abs(sin_degrees(720 * x));
    case 20: return std::abs(cos_degrees(720 * x));
    case 21: return 3 * x;
    case 22: return 3 * x - 1;
    case 23: return 3 * x - 2;
    case 24: return std::abs(3 * x - 1);
    case 25: return std::abs(3 * x - 2);
    case 26: return 1.5 * x - 0.5;
    case 27: return 1.5 * x - 1;
    case 28: return std::abs(1.5 * x - 0.5);
    case 29: return std::abs(1.5 * x - 1);
    case 30: return x / 0.32 - 0.78125;
    case 31: return 2 * x - 0.84;
    case 32: return x <= 0.42 ? 4 * x : x <= 0.92 ? -2 * x + 1.84 : x / 0.08 - 11.5;
    case 33: return std::abs(2 * x - 0.5);
    default: return 0;
  }
}

ColorMapping::ColorMapping(const MapStyle& map, const Layout& layout, FormulaRandom& random)
    : layout_(layout),
      mode_(map.color_mode),
      rgb_formulas_(map.rgb_formulas),
      negative_(map.negative),
      random_(random) {
  if (map.gray_formula) gray_formula_.emplace(*map.gray_formula);
}

// The place of z in the range: 0 below it (and for a z that is not a number), 1 above it, the
// fraction of the range inside it.
double ColorMapping::place_in_range(double z) const {
  const Range& range = layout_.range_z;
  if (std::isnan(z) || z < range.from) return 0;
  if (z > range.to) return 1;
  // A range of one value: z equals both ends. It lies as much at the bottom as at the top of the
  // range, so it gets the middle gray, which also keeps it apart from the values on either side.
  if (layout_.z_span == 0) return 0.5;
  return (z - range.from) / layout_.z_span;
}

double ColorMapping::gray_of_z(double z) {
  if (layout_.keyed_palette) {
    // A key shown takes its own entry; any other z the palette's colour for other values.
    const std::vector<CptKey>& keys = layout_.palette_keys;
    if (z == std::floor(z) && std::abs(z) <= 1e15) {
      const auto key = static_cast<long long>(z);
      const auto at = std::lower_bound(keys.begin(), keys.end(), key,
                                       [](const CptKey& k, long long v) { return k.key < v; });
      if (at != keys.end() && at->key == key)
        return key_gray(static_cast<std::size_t>(at - keys.begin()));
    }
    return key_gray(max_palette_keys);
  }
  double v = place_in_range(z);
  if (gray_formula_) {
    const std::array<double, 2> columns{0, v};  // x (column 1) stands for the place in the range
    v = gray_formula_->evaluate(columns, random_).value;
    if (v < 0) v = 0;
    if (v > 1) v = 1;
  }
  // A formula may give no number (sqrt of a negative value, for one); such a value, or an
  // overflowing range, paints like a value below the range.
  if (std::isnan(v)) v = 0;
  if (negative_) v = 1 - v;
  return v;
}

void ColorMapping::write_missing(DocumentWriter& out) {
  out << "qxm ";
  last_gray_.reset();
  last_rgb_.reset();
}

std::array<double, 3> ColorMapping::color_of_gray(double v) const {
  if (const std::optional<PaletteTable>& table = layout_.palette) {
    // As the palette's /g: clamped, then the nearest key's entry, or the entries either side of
    // 255 v mixed.
    v = clamp_unit(v);
    if (layout_.keyed_palette) {
      const auto& entry = (*table)[static_cast<std::size_t>(std::floor(v * max_palette_keys + 0.5))];
      return {entry[0] / 255.0, entry[1] / 255.0, entry[2] / 255.0};
    }
    const double t = v * (palette_entries - 1);
    const auto k = std::min(static_cast<std::size_t>(t), std::size_t{palette_entries - 2});
    const double f = t - static_cast<double>(k);
    const auto& low = (*table)[k];
    const auto& high = (*table)[k + 1];
    std::array<double, 3> c;
    for (std::size_t i = 0; i < 3; ++i) c[i] = (low[i] + (high[i] - low[i]) * f) / 255;
    return c;
  }
  if (mode_ == ColorMode::gray) {
    const double g = clamp_unit(v);
    return {g, g, g};
  }
  std::array<double, 3> c;
  for (std::size_t i = 0; i < 3; ++i) {
    const int n = rgb_formulas_[i];
    c[i] = clamp_unit(colour_formula(std::abs(n), n < 0 ? 1 - v : v));
  }
  return c;
}

Rgb8 ColorMapping::lit_color(double v, double intensity) const {
  const std::array<double, 3> c = color_of_gray(v);
  return {byte_of_unit(soft_light(c[0], intensity)), byte_of_unit(soft_light(c[1], intensity)),
          byte_of_unit(soft_light(c[2], intensity))};
}

void ColorMapping::write_rgb(DocumentWriter& out, const Rgb8& color) {
  if (last_rgb_ == color) return;
  last_rgb_ = color;
  last_gray_.reset();
  char* const text = out.claim(16);
  char* end = text;
  for (const unsigned char component : color) {
    end = format_integer(end, text + 16, component);
    *end++ = ' ';
  }
  std::memcpy(end, "k ", 2);
  out.commit(end + 2);
}

void ColorMapping::write_gray(DocumentWriter& out, double v) {
  if (std::isnan(v)) v = 0;
  if (v >= 0 && last_gray_ == v) return;
  last_gray_ = v;
  last_rgb_.reset();
  if (v <= 0) {
    out << "0 g ";
    return;
  }
  if (v >= 1) {
    out << "1 g ";
    return;
  }
  // Rounded to four decimals first, so that "%.4g" never needs an exponent: a v below 0.00005
  // becomes 0 and one of 0.99995 or more becomes 1. "%.4g" of n / 10000 is then "0." and the four
  // digits of n without their trailing zeros, written here digit by digit; the leading 0 is left
  // out.
  const int n = trunc_to_int(v * 10000 + 0.5);
  if (n <= 0) {
    out << "0 g ";
    return;
  }
  if (n >= 10000) {
    out << "1 g ";
    return;
  }
  char* const text = out.claim(8);
  text[0] = '.';
  std::memcpy(text + 1, digit_pairs + n / 100 * 2, 2);
  std::memcpy(text + 3, digit_pairs + n % 100 * 2, 2);
  char* end = text + 5;
  while (end[-1] == '0') --end;
  std::memcpy(end, " g ", 3);
  out.commit(end + 3);
}

int indexed_sample_bits(const DocumentWriter& out) {
  return out.form() == OutputForm::pdf || out.form() == OutputForm::svg ? 8 : 12;
}

void write_color_table(DocumentWriter& out, int entries, int steps) {
  out << "/qxlut " << 3 * entries << " string def\n0 1 " << steps << " {/qxi exch def qxi "
      << steps << " div g currentrgbcolor\n"
      << "  3 -1 roll 255 mul round cvi qxlut qxi 3 mul 3 -1 roll put\n"
      << "  exch 255 mul round cvi qxlut qxi 3 mul 1 add 3 -1 roll put\n"
      << "  255 mul round cvi qxlut qxi 3 mul 2 add 3 -1 roll put} for\n";
}

}  // namespace quorix
