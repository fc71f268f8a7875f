// A formula compiled once into code for a small stack machine, so that evaluating it for every
// data point reads no text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formula/formula_text.h"
#include "formula/function_table.h"

namespace quorix {

/// What one instruction does to the stack of values.
enum class FormulaOp : std::uint8_t {
  constant,   ///< Pushes `value`.
  column,     ///< Pushes column `column`, or 0 beyond the values given.
  negate,     ///< Negates the top.
  plus_zero,  ///< Replaces the top t by 0 + t (a level's sum starts at 0, which turns -0 into 0).
  add,        ///< Pops t, then the top s becomes s + t.
  subtract,   ///< Pops t, then the top s becomes s - t.
  multiply,   ///< Pops t, then the top s becomes s * t.
  divide,     ///< Pops t, then the top s becomes s / t under the division rule.
  call1,      ///< The top becomes `one` of it.
  call_random,  ///< The top becomes `with_random` of it and the run's generator.
  call2,      ///< The two topmost values, first argument deeper, become `two` of them.
  call3,      ///< The three topmost values become `three` of them.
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
  };
};

/// Room for the values any accepted formula keeps on the stack: each nesting level holds at most
/// a sum, a term and two finished arguments while its next part is worked out.
constexpr int formula_stack_capacity = 4 * (max_formula_nesting + 1) + 4;

/// The compiled form of a prepared formula that evaluates without error.
class CompiledFormula {
 public:
  /// Compiles a prepared text; nothing when evaluating the text would fail (a syntax error or
  /// nesting beyond `max_formula_nesting`). The code computes the same operations in the same
  /// order as the text-reading evaluator, so its values are equal bit for bit.
  static std::optional<CompiledFormula> compile(std::string_view text);

  /// The value over `columns`, drawing random() from `random`; allocates nothing.
  double run(std::span<const double> columns, FormulaRandom& random) const;

 private:
  std::vector<FormulaInstruction> code_;
};

}  // namespace quorix
