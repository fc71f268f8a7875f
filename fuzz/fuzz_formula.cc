// libFuzzer harness: preparing, analysing, compiling and evaluating column formulas, with and
// without an error: the stack bound, no allocation in an evaluation, the same outcome from the
// same text and generator state, errors that lie in the text alone, and the column analyses.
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
// arithmetic to its edges. Element 0 is 0, as the point reader and the gray mapping give it.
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
  const std::vector<double> other_values = column_values(data[0] + 1u);
  std::string text(fuzz::as_text(data + 1, size - 1));
  fuzz::run_input([&] {
    prepare_formula(text);
    const std::span<const double> columns(values);

    const ColumnFormula formula(text);
    if (formula.compiled().stack_needed() > formula_stack_capacity)
      mismatch("stack too small", text, formula.compiled().stack_needed(), formula_stack_capacity);
    FormulaRandom random;
    const std::size_t allocations_before = allocations;
    const FormulaValue first = formula.evaluate(columns, random);
    const FormulaValue second = formula.evaluate(columns, random);
    if (allocations != allocations_before)
      mismatch("evaluation allocates", text, 0,
               static_cast<double>(allocations - allocations_before));
    if (first.error < 0 || first.error > 5) mismatch("unknown error code", text, first.error, 0);
    // An error lies in the text: it is the same at every evaluation, whatever the columns.
    if (second.error != first.error)
      mismatch("error changes between evaluations", text, first.error, second.error);
    FormulaRandom other_random;
    const FormulaValue other = formula.evaluate(other_values, other_random);
    if (other.error != first.error)
      mismatch("error depends on the columns", text, first.error, other.error);

    // A copy, and the text compiled again, evaluate as the original: the same values bit for bit
    // and the same draws, evaluation after evaluation.
    const ColumnFormula copy(formula);
    const ColumnFormula again(text);
    for (const ColumnFormula* twin : {&copy, &again}) {
      FormulaRandom twin_random;
      const FormulaValue twin_first = twin->evaluate(columns, twin_random);
      const FormulaValue twin_second = twin->evaluate(columns, twin_random);
      if (twin_first.error != first.error || !same(twin_first.value, first.value) ||
          twin_second.error != second.error || !same(twin_second.value, second.value) ||
          twin_random.state != random.state)
        mismatch("evaluations of the same text differ", text, first.value, twin_first.value);
    }

    // The analyses: a plain reference is that column; and the highest column named is enough to
    // evaluate the formula, with or without an error, since every column beyond the values given
    // reads as 0.
    const int plain = plain_column_of(&text);
    const int highest = highest_column_of(&text);
    // (A level's sum starts at 0, so the formula "x" turns a column value -0 into 0.)
    const double column = plain > 0 ? values[static_cast<std::size_t>(plain)] : 0;
    if (plain > 0 && (first.error != 0 || !(same(first.value, column) || first.value == column)))
      mismatch("plain column misread", text, first.value, column);
    if (plain > 0 && highest != plain)
      mismatch("plain column not the highest", text, plain, highest);
    FormulaRandom fewer_random;
    const auto needed = columns.first(static_cast<std::size_t>(highest) + 1);
    const FormulaValue fewer = formula.evaluate(needed, fewer_random);
    FormulaRandom all_random;
    const FormulaValue all = formula.evaluate(columns, all_random);
    if (!same(all.value, fewer.value) || fewer.error != all.error ||
        fewer_random.state != all_random.state)
      mismatch("highest column too low", text, all.value, fewer.value);
  });
  return 0;
}
