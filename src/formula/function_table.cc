// The tables of named constants and of functions of one, two and three arguments, and the
// pseudo-random generator.
#include "formula/function_table.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "formula/formula.h"
#include "util/number_format.h"

namespace quorix {

namespace {

struct Constant {
  std::string_view name;
  double value;
};

struct Entry1 {
  std::string_view name;
  Function1 apply;
};

struct Entry2 {
  std::string_view name;
  Function2 apply;
};

struct Entry3 {
  std::string_view name;
  Function3 apply;
};

// Searched from first to last by exact name.
constexpr Constant constants[] = {
    {"pi", 3.141592653589793},          {"e", 2.718281828459045},
    {"rad2deg", 57.29577951308232},     {"deg2rad", 0.017453292519943295},
    {"rad2sec", 2062648.0624709637},     // Ten times the arc seconds in a radian.
    {"sec2rad", 4.848136811095359e-07},  // A tenth of an arc second in radians.
};

constexpr Entry1 one_argument_functions[] = {
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"log", [](double x) { return x > 0 ? std::log(x) : -1e308; }},
    {"log10", [](double x) { return x > 0 ? std::log10(x) : -1e308; }},
    {"exp", [](double x) { return std::exp(x); }},
    {"abs", [](double x) { return std::fabs(x); }},
    {"fabs", [](double x) { return std::fabs(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"sqr", [](double x) { return x * x; }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"sinh", [](double x) { return std::sinh(x); }},
    {"cosh", [](double x) { return std::cosh(x); }},
    {"tanh", [](double x) { return std::tanh(x); }},
    {"sinc", [](double x) { return x == 0 ? 1.0 : std::sin(x) / x; }},
    {"sgn", [](double x) { return x == 0  ? 0.0
                                  : x > 0 ? 1.0
                                          : -1.0; }},
    {"step", [](double x) { return x >= 0 ? 1.0 : 0.0; }},
    // A whole number as a real, so that values beyond the integers keep their size.
    {"int", [](double x) { return std::trunc(x); }},
    {"floor", [](double x) { return std::floor(x); }},
    {"ceil", [](double x) { return std::ceil(x); }},
    {"round", [](double x) { return std::floor(x + 0.5); }},
};

struct EntryRandom {
  std::string_view name;
  FunctionRandom apply;
};

// Searched after the other functions of one argument.
constexpr EntryRandom random_functions[] = {
    {"random",
     [](double x, FormulaRandom& random) {
       return x * static_cast<double>(random.next()) / 32767.0;
     }},
    // trunc_to_int saturates, so any real (even not a number) gives a seed.
    {"srand",
     [](double x, FormulaRandom& random) {
       random.seed(static_cast<unsigned>(trunc_to_int(x)));
       return 0.0;
     }},
};

constexpr Entry2 two_argument_functions[] = {
    {"pow", [](double a, double b) { return std::pow(a, b); }},
    {"eq", [](double a, double b) { return a == b ? 1.0 : 0.0; }},
    // An ordinary quotient here, not the division rule: a zero divisor gives not-a-number.
    {"mod", [](double a, double b) { return a - b * std::floor(a / b); }},
};

// Each gives b when its condition on a holds, else c; a not-a-number a only passes "not 0".
constexpr Entry3 three_argument_functions[] = {
    {"ifno0", [](double a, double b, double c) { return a != 0 ? b : c; }},
    {"ifpos", [](double a, double b, double c) { return a > 0 ? b : c; }},
    {"ifpos0", [](double a, double b, double c) { return a >= 0 ? b : c; }},
    {"ifneg", [](double a, double b, double c) { return a < 0 ? b : c; }},
    {"ifneg0", [](double a, double b, double c) { return a <= 0 ? b : c; }},
};

static_assert(std::size(one_argument_functions) + std::size(random_functions) == 25 && std::size(two_argument_functions) == 3 &&
              std::size(three_argument_functions) == 5);

/// True when no function name occurs twice, so the search order of the tables hides nothing.
constexpr bool function_names_are_unique() {
  std::string_view names[std::size(one_argument_functions) + std::size(random_functions) +
                         std::size(two_argument_functions) + std::size(three_argument_functions)];
  std::size_t count = 0;
  for (const Entry1& f : one_argument_functions) names[count++] = f.name;
  for (const EntryRandom& f : random_functions) names[count++] = f.name;
  for (const Entry2& f : two_argument_functions) names[count++] = f.name;
  for (const Entry3& f : three_argument_functions) names[count++] = f.name;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      if (names[i] == names[j]) return false;
    }
  }
  return true;
}
static_assert(function_names_are_unique());

}  // namespace

const double* find_formula_constant(std::string_view name) {
  for (const Constant& c : constants) {
    if (c.name == name) return &c.value;
  }
  return nullptr;
}

FormulaFunction find_formula_function(std::string_view name) {
  for (const Entry1& f : one_argument_functions) {
    if (f.name == name) return {1, f.apply, nullptr, nullptr};
  }
  for (const EntryRandom& f : random_functions) {
    if (f.name == name) return {1, nullptr, nullptr, nullptr, f.apply};
  }
  for (const Entry2& f : two_argument_functions) {
    if (f.name == name) return {2, nullptr, f.apply, nullptr};
  }
  for (const Entry3& f : three_argument_functions) {
    if (f.name == name) return {3, nullptr, nullptr, f.apply};
  }
  return {};
}

}  // namespace quorix
