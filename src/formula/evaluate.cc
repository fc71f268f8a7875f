// The evaluator that reads a prepared formula text afresh at every evaluation.
#include "formula/evaluate.h"

#include <span>
#include <string>
#include <string_view>

#include "formula/formula.h"
#include "formula/formula_text.h"
#include "formula/function_table.h"

namespace quorix {

namespace {

/// One evaluation over one text. A level (the whole text, a parenthesised part or an argument)
/// ends where its `end` says; the text itself is never changed. After the first failure nothing
/// more is read: every enclosing level sees the error and stops.
class Evaluator {
 public:
  Evaluator(std::span<const double> columns, FormulaRandom& random)
      : columns_(columns), random_(random) {}

  /// The error of the first failure; 0 while nothing failed.
  int error() const { return error_; }

  /// The value of a whole text.
  double whole(const std::string& text) {
    cursor_ = text.data();
    return formula(text.data() + text.size());
  }

 private:
  double formula(const char* end);
  double factor(const char* end, bool sign_allowed);
  bool arguments(int count, double* values, const char* end);

  /// Column n, or 0 for a column beyond the values given.
  double column(std::size_t n) const { return n < columns_.size() ? columns_[n] : 0.0; }

  /// Records the error of a failing factor; a failing factor is worth 0.
  double fail(int code) {
    error_ = code;
    return 0;
  }

  const char* cursor_ = nullptr;
  std::span<const double> columns_;
  FormulaRandom& random_;
  int error_ = 0;
  int nesting_ = 0;  ///< Levels open below the whole text.
};

// formula = [ "+" | "-" ] term { ( "+" | "-" ) term }
// term    = factor { ( "*" | "/" ) factor }
// A failure in the first factor of a term makes the level worth 0; a failure later in a term, or
// an unexpected character after it, makes it worth the terms completed before.
double Evaluator::formula(const char* end) {
  double sum = 0;
  char pending = '+';
  bool sign_allowed = true;
  for (;;) {
    double term = factor(end, sign_allowed);
    if (error_ != 0) return 0;
    sign_allowed = false;
    while (cursor_ != end && (*cursor_ == '*' || *cursor_ == '/')) {
      const char op = *cursor_++;
      const double next = factor(end, false);
      if (error_ != 0) return sum;
      term = op == '*' ? term * next : divide_formula(term, next);
    }
    if (cursor_ != end && *cursor_ != '+' && *cursor_ != '-') {
      error_ = 2;
      return sum;
    }
    sum = pending == '+' ? sum + term : sum - term;
    if (cursor_ == end) return sum;
    pending = *cursor_++;
  }
}

// factor = [ "+" | "-" ] ( number | "$" digit [ digit ] | "x" | "y" | "z" | constant
//                        | "(" formula ")" | function "(" formula { "," formula } ")" )
// The sign is read only where the level allows it.
double Evaluator::factor(const char* end, bool sign_allowed) {
  bool negative = false;
  if (sign_allowed && cursor_ != end && (*cursor_ == '+' || *cursor_ == '-')) {
    negative = *cursor_ == '-';
    ++cursor_;
  }
  if (cursor_ == end) return fail(1);
  const char c = *cursor_;
  double value = 0;
  if (is_formula_digit(c) || c == '.') {
    cursor_ = read_formula_number(cursor_, end, value);
  } else if (c == '$') {
    const ColumnReference ref = read_column_reference(cursor_, end);
    if (ref.column < 0) return fail(4);
    value = column(static_cast<std::size_t>(ref.column));
    cursor_ = ref.end;
  } else if (c == '(') {
    if (!arguments(1, &value, end)) return 0;
  } else if (is_formula_letter(c)) {
    const char* name_end = end_of_name(cursor_, end);
    const std::string_view name(cursor_, static_cast<std::size_t>(name_end - cursor_));
    cursor_ = name_end;
    if (name == "x" || name == "y" || name == "z") {
      // Always a column, even with "(" after it.
      value = column(static_cast<std::size_t>(c - 'w'));
    } else if (cursor_ == end || *cursor_ != '(') {
      const double* constant = find_formula_constant(name);
      if (constant == nullptr) return fail(1);
      value = *constant;
    } else {
      const FormulaFunction function = find_formula_function(name);
      if (function.arity == 0) return fail(1);
      double args[3];
      if (!arguments(function.arity, args, end)) return 0;
      value = function.call(args, random_);
    }
  } else {
    return fail(1);
  }
  return negative ? -value : value;
}

// arguments = "(" formula { "," formula } ")"   with exactly `count` formulas
// Each argument is found by counting parentheses before it is read, and is read as a level of
// its own that ends there. Only while more arguments are due does a "," end one; a ")" ends one
// even when more are due, and the next argument then starts after that ")".
bool Evaluator::arguments(int count, double* values, const char* end) {
  for (int i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    ++cursor_;  // The "(", or the character that ended the previous argument.
    const char* argument_end = end_of_argument(cursor_, end, !last);
    if (argument_end == nullptr) {
      error_ = 3;
      return false;
    }
    if (nesting_ == max_formula_nesting) {
      error_ = 5;
      return false;
    }
    ++nesting_;
    values[i] = formula(argument_end);
    --nesting_;
    if (error_ != 0) return false;
    if (last) ++cursor_;  // Past the ")" of the last argument.
  }
  return true;
}

}  // namespace

FormulaValue evaluate_formula(const std::string* text, std::span<const double> columns,
                              FormulaRandom& random) {
  if (text == nullptr) return {};
  Evaluator evaluator(columns, random);
  const double value = evaluator.whole(*text);
  return {value, evaluator.error()};
}

}  // namespace quorix
