// Where x, y and z of a point come from: a column, the constant 0 or a formula.
#pragma once

#include <optional>
#include <vector>

#include "formula/formula.h"

namespace quorix {

class SetupReader;

/// The source of one coordinate.
struct ColumnSource {
  int column;                            ///< n > 0 column n; 0 the constant 0; -1 the formula.
  std::optional<ColumnFormula> formula;  ///< Used when `column` is -1.
};

/// The column selection and the state of point reading.
struct ColumnSpec {
  ColumnSource x{1, std::nullopt};
  ColumnSource y{2, std::nullopt};
  ColumnSource z{3, std::nullopt};
  int columns_to_read = 3;            ///< Numbers read from every data line, from column 1 on.
  int point_countdown = 0;            ///< Points still to skip for take-every-n-th-point.
  std::vector<double> column_values;  ///< Element 0 is 0; element n holds column n.
};

/// The one instance.
extern ColumnSpec column_spec;

/// Reads three source words (x, y, z) from the reader; `columns_to_read` becomes the largest
/// column need of the three.
void read_column_spec(SetupReader& reader);

/// Sets the source of one coordinate (1 x, 2 y, 3 z) from a text; `columns_to_read` never shrinks.
void set_column_source(const std::string& text, int which);

}  // namespace quorix
