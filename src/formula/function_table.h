// The named constants and functions of the formula language, the division rule and the
// pseudo-random generator behind random() and srand().
#pragma once

#include <string_view>

namespace quorix {

/// The code of a function of one, two or three arguments.
using Function1 = double (*)(double);
using Function2 = double (*)(double, double);
using Function3 = double (*)(double, double, double);

/// A function found by name: how many arguments it takes (0 when the name is unknown) and its code.
struct FormulaFunction {
  int arity = 0;
  Function1 one = nullptr;
  Function2 two = nullptr;
  Function3 three = nullptr;

  /// Applies the function to `arity` values.
  double call(const double* args) const {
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

/// Seeds the generator behind random(); the program starts as if seeded with 1.
void seed_formula_random(unsigned seed);

/// The next value, 0 to 32767, of the generator that `seed_formula_random` seeds.
int next_formula_random();

}  // namespace quorix
