// Compiling a prepared formula into stack-machine code, and running that code.
#include "formula/compiled.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace quorix {

namespace {

/// Reads a text exactly as the text-reading evaluator does (the same levels, the same argument
/// boundaries found by counting parentheses) and emits, in place of each computation, the
/// instruction that performs it. Any error ends the compilation.
class Compiler {
 public:
  /// The code of a whole text, or nothing.
  std::optional<std::vector<FormulaInstruction>> whole(std::string_view text) {
    cursor_ = text.data();
    if (!formula(text.data() + text.size()) || max_stack_ > formula_stack_capacity)
      return std::nullopt;
    return std::move(code_);
  }

 private:
  bool formula(const char* end);
  bool factor(const char* end, bool sign_allowed);
  bool arguments(int count, const char* end);

  /// Appends an instruction that changes the number of values on the stack by `stack_change`.
  void emit(FormulaInstruction instruction, int stack_change);

  const char* cursor_ = nullptr;
  int nesting_ = 0;
  int stack_ = 0;
  int max_stack_ = 0;
  std::vector<FormulaInstruction> code_;
};

FormulaInstruction make(FormulaOp op) {
  FormulaInstruction instruction;
  instruction.op = op;
  instruction.value = 0;
  return instruction;
}

FormulaInstruction make_constant(double value) {
  FormulaInstruction instruction = make(FormulaOp::constant);
  instruction.value = value;
  return instruction;
}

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
bool Compiler::formula(const char* end) {
  bool first = true;
  char pending = '+';
  for (;;) {
    if (!factor(end, first)) return false;
    while (cursor_ != end && (*cursor_ == '*' || *cursor_ == '/')) {
      const char op = *cursor_++;
      if (!factor(end, false)) return false;
      emit(make(op == '*' ? FormulaOp::multiply : FormulaOp::divide), -1);
    }
    if (cursor_ != end && *cursor_ != '+' && *cursor_ != '-') return false;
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
bool Compiler::factor(const char* end, bool sign_allowed) {
  bool negative = false;
  if (sign_allowed && cursor_ != end && (*cursor_ == '+' || *cursor_ == '-')) {
    negative = *cursor_ == '-';
    ++cursor_;
  }
  if (cursor_ == end) return false;
  const char c = *cursor_;
  if (is_formula_digit(c) || c == '.') {
    double value = 0;
    cursor_ = read_formula_number(cursor_, end, value);
    emit(make_constant(value), 1);
  } else if (c == '$') {
    const ColumnReference ref = read_column_reference(cursor_, end);
    if (ref.column < 0) return false;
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
      FormulaInstruction instruction = make(FormulaOp::column);
      instruction.column = static_cast<std::size_t>(c - 'w');
      emit(instruction, 1);
    } else if (cursor_ == end || *cursor_ != '(') {
      const double* constant = find_formula_constant(name);
      if (constant == nullptr) return false;
      emit(make_constant(*constant), 1);
    } else {
      const FormulaFunction function = find_formula_function(name);
      if (function.arity == 0) return false;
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
    return false;
  }
  if (negative) emit(make(FormulaOp::negate), 0);
  return true;
}

// arguments = "(" formula { "," formula } ")"   with exactly `count` formulas
// The boundaries are those the evaluator finds; each argument's code leaves its value on the stack.
bool Compiler::arguments(int count, const char* end) {
  for (int i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    ++cursor_;
    const char* argument_end = end_of_argument(cursor_, end, !last);
    if (argument_end == nullptr || nesting_ == max_formula_nesting) return false;
    ++nesting_;
    const bool ok = formula(argument_end);
    --nesting_;
    if (!ok) return false;
    if (last) ++cursor_;
  }
  return true;
}

}  // namespace

std::optional<CompiledFormula> CompiledFormula::compile(std::string_view text) {
  std::optional<std::vector<FormulaInstruction>> code = Compiler().whole(text);
  if (!code) return std::nullopt;
  CompiledFormula compiled;
  compiled.code_ = std::move(*code);
  return compiled;
}

double CompiledFormula::run(std::span<const double> columns, FormulaRandom& random) const {
  // The topmost value lives in `top`, a register, and only the values below it in memory, so that
  // a chain of operations on one value (a column, a function, a factor) never waits for memory.
  // The first push stores the initial 0, which nothing reads.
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
    }
  }
  return top;
}

}  // namespace quorix
