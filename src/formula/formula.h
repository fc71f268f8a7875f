// The column formula language: preparing a formula text, analysing it, and evaluating it over the
// numbers of a data line.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "formula/evaluate.h"

namespace quorix {

/// Removes every whitespace character and turns A..Z into lower case, in place.
void prepare_formula(std::string& text);

/// For a prepared text: the column it is a plain reference to (x, y, z, $n, $nn); 0 for a missing
/// or empty text; -1 for any other text (a real formula).
int plain_column_of(const std::string* text);

/// For a prepared text: the highest column number it refers to; 0 if none (or a missing text).
int highest_column_of(const std::string* text);

/// A prepared formula held together with a compiled form, so that evaluating it for every data
/// point does not read the text again. Gives exactly the values, error codes and order of
/// random/srand calls of `evaluate_formula` on the same text.
class ColumnFormula {
 public:
  ColumnFormula();
  /// Takes an already prepared text.
  explicit ColumnFormula(std::string prepared_text);
  ColumnFormula(const ColumnFormula& other);
  ColumnFormula& operator=(const ColumnFormula& other);
  ColumnFormula(ColumnFormula&&) noexcept;
  ColumnFormula& operator=(ColumnFormula&&) noexcept;
  ~ColumnFormula();

  const std::string& text() const { return text_; }

  /// True when the text evaluates without error and is held compiled; a text with an error is
  /// read afresh by `evaluate_formula` at every evaluation.
  bool is_compiled() const { return program_ != nullptr; }

  /// Evaluates over `columns`, drawing random() from `random`.
  FormulaValue evaluate(std::span<const double> columns, FormulaRandom& random) const;

 private:
  struct Program;
  std::string text_;
  std::unique_ptr<Program> program_;  ///< Absent when the text has a syntax error.
};

}  // namespace quorix
