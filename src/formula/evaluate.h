// The evaluator that reads a prepared formula text afresh at every evaluation, and the error code
// every evaluation leaves.
#pragma once

#include <span>
#include <string>

#include "formula/function_table.h"

namespace quorix {

/// The outcome of one evaluation. `error`: 0 none; 1 a factor cannot start here or a name is
/// unknown; 2 an unexpected character after a complete factor; 3 the text ends inside an open
/// parenthesis or argument list; 4 a malformed column reference; 5 the formula nests too deeply
/// to evaluate.
struct FormulaValue {
  double value = 0;
  int error = 0;
};

/// Evaluates a prepared text by reading it afresh (a missing text is 0). Element n of `columns`
/// is column n; a reference beyond the values given reads 0. random() draws from `random`.
FormulaValue evaluate_formula(const std::string* text, std::span<const double> columns,
                              FormulaRandom& random);

}  // namespace quorix
