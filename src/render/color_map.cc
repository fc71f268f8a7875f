// Gray values of z and their colour settings in the document.
#include "render/color_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "render/document_writer.h"
#include "util/number_format.h"

namespace quorix {

ColorMapping::ColorMapping(const MapStyle& map, const Layout& layout, FormulaRandom& random)
    : layout_(layout), negative_(map.negative), random_(random) {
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
}

void ColorMapping::write_gray(DocumentWriter& out, double v) {
  if (std::isnan(v)) v = 0;
  if (v >= 0 && last_gray_ == v) return;
  last_gray_ = v;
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
