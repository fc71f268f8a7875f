// Evaluation speed of column formulas in their compiled form: a short and a longer formula, and
// the longer one with an error at its end, which is read and run up to the failure.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "formula/formula.h"

namespace quorix {
namespace {

const std::string short_formula = "sqrt(abs($3))*2";
const std::string long_formula =
    "ifpos($1-x/2,sqrt(sqr($2)+sqr($3)),-log10(abs(z)+1e-9))*rad2deg/2+mod($4*100,360)-sinc(y)*e";
// A stray ")" after the last term: error 2, worth the terms before it.
const std::string long_formula_with_error = long_formula + ")";

/// Column values that change from one evaluation to the next, so nothing can be computed once.
class Columns {
 public:
  std::array<double, 5>& next() {
    values_[1] += 0.25;
    values_[2] -= 0.5;
    values_[3] += 1.5;
    values_[4] += 0.125;
    return values_;
  }

 private:
  std::array<double, 5> values_{0, 0.5, -2, 16, 9};
};

void evaluate_compiled(benchmark::State& state, const std::string& text, int error) {
  const ColumnFormula formula(text);
  Columns columns;
  FormulaRandom random;
  if (formula.evaluate(columns.next(), random).error != error)
    state.SkipWithError("the formula gives another error code");
  for (auto _ : state) benchmark::DoNotOptimize(formula.evaluate(columns.next(), random));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(evaluate_compiled, short_formula, short_formula, 0);
BENCHMARK_CAPTURE(evaluate_compiled, long_formula, long_formula, 0);
BENCHMARK_CAPTURE(evaluate_compiled, long_formula_with_error, long_formula_with_error, 2);

}  // namespace
}  // namespace quorix
