// The evaluator that reads a prepared formula text afresh at every evaluation: the reference the
// compiled form is checked against.
#pragma once

#include <span>
#include <string>

#include "formula/compiled.h"
#include "formula/function_table.h"

namespace quorix {

/// Evaluates a prepared text by reading it afresh (a missing text is 0). Element n of `columns`
/// is column n; a reference beyond the values given reads 0. random() draws from `random`.
FormulaValue evaluate_formula(const std::string* text, std::span<const double> columns,
                              FormulaRandom& random);

}  // namespace quorix
