// Gray values of z and the colour settings that the map and the legend write for them.
#pragma once

#include <optional>

#include "formula/formula.h"

namespace quorix {

/// The colour state shared by the map and the legend for the whole run.
struct ColorMapping {
  /// The gray value `write_gray` wrote last. 1511.1969 equals no gray value, so the first call
  /// always writes.
  double last_gray = 1511.1969;
  /// The gray formula in compiled form, rebuilt whenever the text of `settings.gray_formula`
  /// differs from the one it was built from.
  std::optional<ColumnFormula> gray_program;
};

/// The one instance.
extern ColorMapping color_mapping;

/// The gray value (0..1) of a z value (a logarithm when `logZ` is on): its place in `rangeZ`,
/// reshaped by the gray formula and inverted for a negative image. A z below the range gives the
/// lower gray value 0 and a z above it the upper value 1; so does a z that is not a number, which
/// counts as lying below the range. When `rangeZ` is a single value, that value gives the middle
/// gray 0.5.
double gray_of_z(double z);

/// Writes the colour setting "v g " for the gray value v, unless v repeats the value written last.
/// A negative v always writes "0 g " and makes the next value write in any case. The number never
/// has an exponent or more than four decimals.
void write_gray(double v);

}  // namespace quorix
