// Compiling a prepared formula into stack-machine code, and running that code.
#include "formula/compiled.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace quorix {

namespace {

/// Reads a text level by level and emits, in place of each computation, the instruction that
/// performs it. The first failure ends the reading; the code then ends with a `fail` instruction.
class Compiler {
 public:
  /// The code of a whole text.
  std::vector<FormulaInstruction> whole(std::string_view text) {
    cursor_ = text.data();
    if (!formula(text.data() + text.size())) {
      // When the value is the sum of the whole text's completed terms, it sits at the bottom of
      // the stack, under the term that failed.
      FormulaInstruction instruction = make(FormulaOp::fail);
      instruction.failure = {error_, keeps_sum_};
      code_.push_back(instruction);
    }
    if (max_stack_ > formula_stack_capacity) {
      // The bound on the stack rules this out; should the grammar change, the run stays safe
      // (and `stack_needed` tells the fuzz harness).
      code_.assign(1, make(FormulaOp::fail));
      code_[0].failure = {5, false};
    }
    return std::move(code_);
  }

  /// The most values the text's operations keep on the stack.
  int stack_needed() const { return max_stack_; }

 private:
  bool formula(const char* end);
  bool factor(const char* end, bool sign_allowed);
  bool arguments(int count, const char* end);

  /// Records the error of a failing factor.
  bool fail(int code) {
    error_ = code;
    return false;
  }

  /// Ends a level that failed: worth the sum of its completed terms when `keeps_sum`, else 0.
  /// Every enclosing level ends after it, so the whole text's level decides last.
  bool level_fails(bool keeps_sum) {
    keeps_sum_ = keeps_sum;
    return false;
  }

  /// Appends an instruction that changes the number of values on the stack by `stack_change`.
  void emit(FormulaInstruction instruction, int stack_change);

  static FormulaInstruction make(FormulaOp op) {
    FormulaInstruction instruction;
    instruction.op = op;
    instruction.value = 0;
    return instruction;
  }

  static FormulaInstruction make_constant(double value) {
    FormulaInstruction instruction = make(FormulaOp::constant);
    instruction.value = value;
    return instruction;
  }

  const char* cursor_ = nullptr;
  int nesting_ = 0;  ///< Levels open below the whole text.
  int stack_ = 0;
  int max_stack_ = 0;
  int error_ = 0;
  bool keeps_sum_ = false;
  std::vector<FormulaInstruction> code_;
};

void Compiler::emit(FormulaInstruction instruction, int stack_change) {
  // A sign or the start of a sum applied to a constant is worked out now; the arithmetic is the
  // same as at run time, so the value is too.
  if (!code_.empty() && code_.back().op == FormulaOp::constant) {
    if (instruction.op == FormulaOp::negate) {
      code_.back().value = -code_.back().value;
      return;
    }
    if (instruction.op == FormulaOp::plus_zero) {
      code_.back().value = 0.0 + code_.back().value;
      return;
    }
  }
  code_.push_back(instruction);
  stack_ += stack_change;
  max_stack_ = std::max(max_stack_, stack_);
}

// formula = [ "+" | "-" ] term { ( "+" | "-" ) term }
// term    = factor { ( "*" | "/" ) factor }
// A failure in the first factor of a term makes the level worth 0; a failure later in a term, or
// an unexpected character after it, makes it worth the terms completed before (none before the
// first term).
bool Compiler::formula(const char* end) {
  bool first = true;
  char pending = '+';
  for (;;) {
    if (!factor(end, first)) return level_fails(false);
    while (cursor_ != end && (*cursor_ == '*' || *cursor_ == '/')) {
      const char op = *cursor_++;
      if (!factor(end, false)) return level_fails(!first);
      emit(make(op == '*' ? FormulaOp::multiply : FormulaOp::divide), -1);
    }
    if (cursor_ != end && *cursor_ != '+' && *cursor_ != '-') {
      fail(2);
      return level_fails(!first);
    }
    if (first) {
      emit(make(FormulaOp::plus_zero), 0);
    } else {
      emit(make(pending == '+' ? FormulaOp::add : FormulaOp::subtract), -1);
    }
    first = false;
    if (cursor_ == end) return true;
    pending = *cursor_++;
  }
}

// factor = [ "+" | "-" ] ( number | "$" digit [ digit ] | "x" | "y" | "z" | constant
//                        | "(" formula ")" | function "(" formula { "," formula } ")" )
// The sign is read only where the level allows it.
bool Compiler::factor(const char* end, bool sign_allowed) {
  bool negative = false;
  if (sign_allowed && cursor_ != end && (*cursor_ == '+' || *cursor_ == '-')) {
    negative = *cursor_ == '-';
    ++cursor_;
  }
  if (cursor_ == end) return fail(1);
  const char c = *cursor_;
  if (is_formula_digit(c) || c == '.') {
    double value = 0;
    cursor_ = read_formula_number(cursor_, end, value);
    emit(make_constant(value), 1);
  } else if (c == '$') {
    const ColumnReference ref = read_column_reference(cursor_, end);
    if (ref.column < 0) return fail(4);
    FormulaInstruction instruction = make(FormulaOp::column);
    instruction.column = static_cast<std::size_t>(ref.column);
    emit(instruction, 1);
    cursor_ = ref.end;
  } else if (c == '(') {
    if (!arguments(1, end)) return false;
  } else if (is_formula_letter(c)) {
    const char* name_end = end_of_name(cursor_, end);
    const std::string_view name(cursor_, static_cast<std::size_t>(name_end - cursor_));
    cursor_ = name_end;
    if (name == "x" || name == "y" || name == "z") {
      // Always a column, even with "(" after it.
      FormulaInstruction instruction = make(FormulaOp::column);
      instruction.column = static_cast<std::size_t>(c - 'w');
      emit(instruction, 1);
    } else if (cursor_ == end || *cursor_ != '(') {
      const double* constant = find_formula_constant(name);
      if (constant == nullptr) return fail(1);
      emit(make_constant(*constant), 1);
    } else {
      const FormulaFunction function = find_formula_function(name);
      if (function.arity == 0) return fail(1);
      // The function is called only once all its arguments were read without failure.
      if (!arguments(function.arity, end)) return false;
      FormulaInstruction instruction = make(FormulaOp::call1);
      if (function.with_random != nullptr) {
        instruction.op = FormulaOp::call_random;
        instruction.with_random = function.with_random;
      } else if (function.arity == 1) {
        instruction.one = function.one;
      } else if (function.arity == 2) {
        instruction.op = FormulaOp::call2;
        instruction.two = function.two;
      } else {
        instruction.op = FormulaOp::call3;
        instruction.three = function.three;
      }
      emit(instruction, 1 - function.arity);
    }
  } else {
    return fail(1);
  }
  if (negative) emit(make(FormulaOp::negate), 0);
  return true;
}

// arguments = "(" formula { "," formula } ")"   with exactly `count` formulas
// Each argument is found by counting parentheses before it is read, and is read as a level of
// its own that ends there. Only while more arguments are due does a "," end one; a ")" ends one
// even when more are due, and the next argument then starts after that ")". Each argument's code
// leaves its value on the stack.
bool Compiler::arguments(int count, const char* end) {
  for (int i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    ++cursor_;  // The "(", or the character that ended the previous argument.
    const char* argument_end = end_of_argument(cursor_, end, !last);
    if (argument_end == nullptr) return fail(3);
    if (nesting_ == max_formula_nesting) return fail(5);
    ++nesting_;
    const bool read = formula(argument_end);
    --nesting_;
    if (!read) return false;
    if (last) ++cursor_;  // Past the ")" of the last argument.
  }
  return true;
}

}  // namespace

CompiledFormula CompiledFormula::compile(std::string_view text) {
  Compiler compiler;
  CompiledFormula compiled;
  compiled.code_ = compiler.whole(text);
  compiled.stack_needed_ = compiler.stack_needed();
  return compiled;
}

FormulaValue CompiledFormula::run(std::span<const double> columns, FormulaRandom& random) const {
  // The topmost value lives in `top`, a register, and only the values below it in memory, so that
  // a chain of operations on one value (a column, a function, a factor) never waits for memory.
  // The first push stores the initial 0, which nothing reads; the bottom of a stack of two or
  // more values is below[1].
  double below[formula_stack_capacity + 1];
  double* rest = below;  // Just past the value under `top`.
  double top = 0;
  for (const FormulaInstruction& in : code_) {
    switch (in.op) {
      case FormulaOp::constant:
        *rest++ = top;
        top = in.value;
        break;
      case FormulaOp::column:
        *rest++ = top;
        top = in.column < columns.size() ? columns[in.column] : 0.0;
        break;
      case FormulaOp::negate:
        top = -top;
        break;
      case FormulaOp::plus_zero:
        top = 0.0 + top;
        break;
      case FormulaOp::add:
        top = *--rest + top;
        break;
      case FormulaOp::subtract:
        top = *--rest - top;
        break;
      case FormulaOp::multiply:
        top = *--rest * top;
        break;
      case FormulaOp::divide:
        top = divide_formula(*--rest, top);
        break;
      case FormulaOp::call1:
        top = in.one(top);
        break;
      case FormulaOp::call_random:
        top = in.with_random(top, random);
        break;
      case FormulaOp::call2:
        top = in.two(*--rest, top);
        break;
      case FormulaOp::call3:
        rest -= 2;
        top = in.three(rest[0], rest[1], top);
        break;
      case FormulaOp::fail:
        return {in.failure.keeps_sum ? below[1] : 0.0, in.failure.error};
    }
  }
  return {top, 0};
}

}  // namespace quorix
