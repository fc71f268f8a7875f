// Where x, y and z of a point come from: a column, the constant 0 or a formula, set from texts of
// the setup file and the options.
#pragma once

#include <optional>
#include <string>

#include "formula/formula.h"

namespace quorix {

class TextReader;

/// The source of one coordinate.
struct ColumnSource {
  int column;                            ///< n > 0 column n; 0 the constant 0; -1 the formula.
  std::optional<ColumnFormula> formula;  ///< Used when `column` is -1.
};

/// The column selection.
struct ColumnSpec {
  ColumnSource x{1, std::nullopt};
  ColumnSource y{2, std::nullopt};
  ColumnSource z{3, std::nullopt};
  int columns_to_read = 3;  ///< Numbers read from every data line, from column 1 on.
};

/// Reads three source words (x, y, z) from the reader; `columns_to_read` becomes the largest
/// column need of the three.
void read_column_spec(TextReader& reader, ColumnSpec& spec);

/// Sets the source of one coordinate (1 x, 2 y, 3 z) from a text; `columns_to_read` never shrinks.
void set_column_source(ColumnSpec& spec, const std::string& text, int which);

}  // namespace quorix
