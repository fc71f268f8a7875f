// libFuzzer harness: preparing, analysing and evaluating column formulas; the compiled form must
// agree with the evaluator that reads the text, for texts with and without an error.
#include <sanitizer/allocator_interface.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "formula/evaluate.h"
#include "formula/formula.h"
#include "formula/function_table.h"
#include "fuzz_support.h"

using namespace quorix;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The same value, or both not a number.
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

// Allocations made so far, counted by a hook of the sanitizer's allocator.
std::size_t allocations = 0;

void count_allocation(const volatile void*, std::size_t) { ++allocations; }
void ignore_free(const volatile void*) {}

[[noreturn]] void mismatch(const char* what, const std::string& text, double a, double b) {
  std::fprintf(stderr, "%s for \"%s\": %.17g against %.17g\n", what, text.c_str(), a, b);
  std::abort();
}

// Column values 0..99 of one of a few kinds: distinct ordinary values, or values that push the
// arithmetic to its edges. Element 0 is 0, as in both callers of the evaluator.
std::vector<double> column_values(unsigned kind) {
  static constexpr double edges[] = {0.0,      -0.0,      1e308,        -1e308, 5e-324,
                                     infinity, -infinity, not_a_number, 1.0,    -1.0};
  std::vector<double> values(100);
  for (std::size_t n = 1; n < values.size(); ++n) {
    if (kind % 2 == 0)
      values[n] = static_cast<double>(n) * 1.25 - 7.5 + (n % 3 == 0 ? 0.125 : 0);
    else
      values[n] = edges[(n + kind / 2) % std::size(edges)];
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  __sanitizer_install_malloc_and_free_hooks(count_allocation, ignore_free);
  return 0;
}

// The first byte chooses the column values; the rest is the formula text as a user typed it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<double> values = column_values(data[0]);
  std::string text(fuzz::as_text(data + 1, size - 1));
  fuzz::run_input([&] {
    prepare_formula(text);
    const std::span<const double> columns(values);

    // Each evaluation draws from a generator of its own, both starting from the same seed.
    FormulaRandom read_random;
    const FormulaValue read_value = evaluate_formula(&text, columns, read_random);
    const double read = read_value.value;
    const int read_error = read_value.error;

    const ColumnFormula formula(text);
    if (formula.compiled().stack_needed() > formula_stack_capacity)
      mismatch("stack too small", text, formula.compiled().stack_needed(), formula_stack_capacity);
    FormulaRandom compiled_random;
    const std::size_t allocations_before = allocations;
    const FormulaValue compiled_value = formula.evaluate(columns, compiled_random);
    if (allocations != allocations_before)
      mismatch("evaluation allocates", text, 0,
               static_cast<double>(allocations - allocations_before));
    const double compiled = compiled_value.value;
    if (compiled_value.error != read_error)
      mismatch("error codes differ", text, read_error, compiled_value.error);
    if (!same(read, compiled)) mismatch("values differ", text, read, compiled);
    // The compiled form calls random() and srand() as the text does, in the same order: both
    // generators end in the same state.
    if (compiled_random.state != read_random.state)
      mismatch("generators differ", text, read_random.state, compiled_random.state);

    // A second evaluation from where the first left the generator: the text read afresh and the
    // compiled form still agree, and a copy of the formula evaluates as the original.
    const FormulaValue read_again = evaluate_formula(&text, columns, read_random);
    const ColumnFormula copy(formula);
    const FormulaValue compiled_again = copy.evaluate(columns, compiled_random);
    if (compiled_again.error != read_again.error || !same(read_again.value, compiled_again.value) ||
        compiled_random.state != read_random.state)
      mismatch("second evaluations differ", text, read_again.value, compiled_again.value);

    // The analyses: a plain reference is that column; and the highest column named is enough to
    // evaluate the formula, with or without an error, since every column beyond the values given
    // reads as 0.
    const int plain = plain_column_of(&text);
    const int highest = highest_column_of(&text);
    // (A level's sum starts at 0, so the formula "x" turns a column value -0 into 0.)
    const double column = plain > 0 ? values[static_cast<std::size_t>(plain)] : 0;
    if (plain > 0 && (read_error != 0 || !(same(read, column) || read == column)))
      mismatch("plain column misread", text, read, column);
    if (plain > 0 && highest != plain)
      mismatch("plain column not the highest", text, plain, highest);
    FormulaRandom fewer_random;
    const auto needed = columns.first(static_cast<std::size_t>(highest) + 1);
    const FormulaValue fewer = formula.evaluate(needed, fewer_random);
    if (!same(read, fewer.value) || fewer.error != read_error)
      mismatch("highest column too low", text, read, fewer.value);
  });
  return 0;
}
