// A formula compiled once into code for a small stack machine, so that evaluating it for every
// data point reads no text. Every text compiles, also one with an error: its code runs up to the
// point of failure and then ends with the error and the value the failure leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formula/formula_text.h"
#include "formula/function_table.h"

namespace quorix {

/// The outcome of one evaluation. `error`: 0 none; 1 a factor cannot start here or a name is
/// unknown; 2 an unexpected character after a complete factor; 3 the text ends inside an open
/// parenthesis or argument list; 4 a malformed column reference; 5 the formula nests too deeply
/// to evaluate. A failing evaluation has a value too (see `CompiledFormula::compile`).
struct FormulaValue {
  double value = 0;
  int error = 0;
};

/// What one instruction does to the stack of values.
enum class FormulaOp : std::uint8_t {
  constant,     ///< Pushes `value`.
  column,       ///< Pushes column `column`, or 0 beyond the values given.
  negate,       ///< Negates the top.
  plus_zero,    ///< Replaces the top t by 0 + t (a level's sum starts at 0, which turns -0 into 0).
  add,          ///< Pops t, then the top s becomes s + t.
  subtract,     ///< Pops t, then the top s becomes s - t.
  multiply,     ///< Pops t, then the top s becomes s * t.
  divide,       ///< Pops t, then the top s becomes s / t under the division rule.
  call1,        ///< The top becomes `one` of it.
  call_random,  ///< The top becomes `with_random` of it and the run's generator.
  call2,        ///< The two topmost values, first argument deeper, become `two` of them.
  call3,        ///< The three topmost values become `three` of them.
  fail,         ///< Ends the run with `failure`; last in the code of a text with an error.
};

/// How a text with an error ends: its error code, and whether its value is the sum of the whole
/// text's terms completed before the failure (the bottom of the stack) or 0.
struct FormulaFailure {
  int error;
  bool keeps_sum;
};

/// One instruction; which member of the union is meant depends on `op`.
struct FormulaInstruction {
  FormulaOp op;
  union {
    double value;
    std::size_t column;
    Function1 one;
    FunctionRandom with_random;
    Function2 two;
    Function3 three;
    FormulaFailure failure;
  };
};

/// Room for the values any formula keeps on the stack: each nesting level holds at most a sum, a
/// term and two finished arguments while its next part is worked out, and a level that nests
/// nothing at most a sum, a term and a factor.
constexpr int formula_stack_capacity = 4 * (max_formula_nesting + 1) + 4;
static_assert(4 * max_formula_nesting + 3 <= formula_stack_capacity);

/// The compiled form of a prepared formula text.
class CompiledFormula {
 public:
  /// Compiles a prepared text, whether it has an error or not. The text is read level by level
  /// (the whole text, a parenthesised part, an argument), left to right, and the code performs
  /// its operations in that order: random() and srand() are called in the order the text names
  /// them, each once all its arguments were read. The first failure ends the reading and the
  /// run: what came before it still runs (draws included), the failing part and everything after
  /// it do not. A
  /// failure in the first factor of a term makes its level worth 0; a failure later in a term, or
  /// an unexpected character after a term, makes the level worth the sum of the terms completed
  /// before. An enclosing level sees a factor that failed and applies the same rule, so the value
  /// of a text with an error is 0 or the sum of the whole text's completed terms.
  static CompiledFormula compile(std::string_view text);

  /// The value and error over `columns`, drawing random() from `random`; allocates nothing.
  FormulaValue run(std::span<const double> columns, FormulaRandom& random) const;

  /// The most values the text's operations keep on the stack. No text needs more than
  /// `formula_stack_capacity`; one that did would be refused with error 5.
  int stack_needed() const { return stack_needed_; }

 private:
  std::vector<FormulaInstruction> code_;
  int stack_needed_ = 0;
};

}  // namespace quorix
