// The named constants and functions of the formula language, the division rule and the
// pseudo-random generator behind random() and srand().
#pragma once

#include <cstdint>
#include <string_view>

namespace quorix {

/// The generator behind random() and srand(): the classic linear congruential generator. A run
/// owns one and hands it to every evaluation, so that the autoscale pass and the map draw from
/// the same sequence, and two runs in one process never share it.
struct FormulaRandom {
  std::uint32_t state = 1;  ///< A run starts as if seeded with 1.

  void seed(unsigned seed) { state = seed; }
  /// The next value, 0 to 32767; unsigned arithmetic wraps without harm.
  int next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
  }
};

/// The code of a function of one, two or three arguments.
using Function1 = double (*)(double);
/// A function of one argument that draws on (or seeds) the generator.
using FunctionRandom = double (*)(double, FormulaRandom&);
using Function2 = double (*)(double, double);
using Function3 = double (*)(double, double, double);

/// A function found by name: how many arguments it takes (0 when the name is unknown) and its code.
struct FormulaFunction {
  int arity = 0;
  Function1 one = nullptr;
  Function2 two = nullptr;
  Function3 three = nullptr;
  FunctionRandom with_random = nullptr;  ///< Set instead of `one` for random() and srand().

  /// Applies the function to `arity` values.
  double call(const double* args, FormulaRandom& random) const {
    if (with_random != nullptr) return with_random(args[0], random);
    return arity == 1   ? one(args[0])
           : arity == 2 ? two(args[0], args[1])
                        : three(args[0], args[1], args[2]);
  }
};

/// The value of a named constant, or nullptr for an unknown name.
const double* find_formula_constant(std::string_view name);

/// The function of that name, looked up among the functions of one, then two, then three
/// arguments.
FormulaFunction find_formula_function(std::string_view name);

/// a / b, except that a zero divisor gives 1 for 0 / 0, 1e308 for a positive dividend and -1e308
/// for a negative one or one that is not a number.
inline double divide_formula(double a, double b) {
  if (b != 0) return a / b;
  if (a == 0) return 1;
  return a > 0 ? 1e308 : -1e308;
}

}  // namespace quorix
