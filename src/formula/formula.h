// The column formula language: preparing a formula text, analysing it, and evaluating it over the
// numbers of a data line.
#pragma once

#include <span>
#include <string>

#include "formula/compiled.h"
#include "formula/function_table.h"

namespace quorix {

/// Removes every whitespace character and turns A..Z into lower case, in place.
void prepare_formula(std::string& text);

/// For a prepared text: the column it is a plain reference to (x, y, z, $n, $nn); 0 for a missing
/// or empty text; -1 for any other text (a real formula).
int plain_column_of(const std::string* text);

/// For a prepared text: the highest column number it refers to; 0 if none (or a missing text).
int highest_column_of(const std::string* text);

/// A prepared formula held together with its compiled form, so that evaluating it for every data
/// point does not read the text again. A text with an error is compiled too: every evaluation
/// gives its error code and the value the failure leaves, after the draws made before it.
class ColumnFormula {
 public:
  /// The empty text, which has error 1.
  ColumnFormula();
  /// Takes an already prepared text.
  explicit ColumnFormula(std::string prepared_text);

  const std::string& text() const { return text_; }

  /// Evaluates over `columns` (element n is column n; a column beyond the values given reads 0),
  /// drawing random() from `random`.
  FormulaValue evaluate(std::span<const double> columns, FormulaRandom& random) const {
    return compiled_.run(columns, random);
  }

  /// The compiled form.
  const CompiledFormula& compiled() const { return compiled_; }

 private:
  std::string text_;
  CompiledFormula compiled_;
};

}  // namespace quorix
