// Evaluating formula texts: values, error codes and the values of failing evaluations, the
// division rule, every constant and function, the random generator and the nesting limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "formula/function_table.h"
#include "test_util.h"

namespace quorix {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");
const double pi = 3.141592653589793;

/// x (column 1) is 0.5, y is -2, z is 16 and $4 is 9; columns from 5 on are not given.
const std::vector<double> columns{0, 0.5, -2, 16, 9};

/// Prepares a copy of the text, then evaluates it over `values`.
double evaluate_text(std::string_view text, const std::vector<double>& values = columns) {
  std::string prepared(text);
  prepare_formula(prepared);
  return evaluate_formula(&prepared, values);
}

/// A text, the error code it gives and the value it gives (the value of a failing evaluation,
/// too); NaN stands for not-a-number.
struct EvalCase {
  std::string_view text;
  int error;
  double value;
};

void PrintTo(const EvalCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class EvaluateFormula : public testing::TestWithParam<EvalCase> {
 protected:
  void SetUp() override { test::reset_globals(); }
};

TEST_P(EvaluateFormula, GivesValueAndErrorCode) {
  const EvalCase& c = GetParam();
  formula_error = 99;  // Every evaluation starts it afresh.
  const double value = evaluate_text(c.text);
  EXPECT_EQ(formula_error, c.error);
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(value)) << value;
  } else {
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

const EvalCase grammar_cases[] = {
    // Numbers: decimal only; the exponent needs a digit after it.
    {"2e3", 0, 2000},
    {".5", 0, 0.5},
    {"1.e2", 0, 100},
    {"2.5E-1", 0, 0.25},
    {"007", 0, 7},
    {"1e400", 0, inf},
    {"1e-400", 0, 0},
    {"1e-310", 0, 1e-310},
    // Precedence and order.
    {"2+3*4", 0, 14},
    {"2-3-4", 0, -5},
    {"8/2/2", 0, 2},
    {"2*3+4*5-6/3", 0, 24},
    // The sign belongs to the first factor of a level only.
    {"-2*3", 0, -6},
    {"-x+1", 0, 0.5},
    {"+5", 0, 5},
    {"-(1+2)*3", 0, -9},
    {"2*(-3)", 0, -6},
    {"-sin(x)", 0, -std::sin(0.5)},
    {"pow(-2,+3)", 0, -8},
    // Columns: x, y, z and $n; upper case and whitespace are gone after preparing.
    {"x", 0, 0.5},
    {"y", 0, -2},
    {"z", 0, 16},
    {"$4", 0, 9},
    {"$04", 0, 9},
    {"$0", 0, 0},
    {"S in( X )*$1 2", 0, 0},
    {"Pi", 0, pi},
    {"sqrt($3)+$4", 0, 13},
    // A column beyond the values given reads 0.
    {"$5+$99", 0, 0},
    {"((((1))))", 0, 1},
    {"pow(2,10)", 0, 1024},
    {"ifpos(x,sqrt(z),-1)*2", 0, 8},
    // Arguments are found by counting parentheses: the ")" ends the first argument of pow, and
    // the second one runs from there to the next ")".
    {"pow(2)3)", 0, 8},
};
INSTANTIATE_TEST_SUITE_P(Grammar, EvaluateFormula, testing::ValuesIn(grammar_cases));

const EvalCase error_cases[] = {
    // 1: no factor can start here, or an unknown name.
    {"", 1, 0},
    {"1+", 1, 0},
    {"2*-3", 1, 0},
    {"1+-2", 1, 0},
    {"--1", 1, 0},
    {"foo", 1, 0},
    {"sin", 1, 0},
    {"pi(1)", 1, 0},
    {"e2", 1, 0},
    {"sin()", 1, 0},
    {"#", 1, 0},
    // 2: an unexpected character after a complete factor.
    {"2x", 2, 0},
    {"0x10", 2, 0},
    {"sin(1)2", 2, 0},
    {"1)", 2, 0},
    {"1,2", 2, 0},
    {"sin(1,2)", 2, 0},
    {"x(1)", 2, 0},
    {"2e", 2, 0},
    {".", 2, 0},
    // 3: the text ends inside a parenthesis or an argument list.
    {"(1+2", 3, 0},
    {"sin(x", 3, 0},
    {"pow(2)", 3, 0},
    {"ifpos(1,2", 3, 0},
    {"sin((1)", 3, 0},
    // 4: a malformed column reference.
    {"$", 4, 0},
    {"$a", 4, 0},
    {"$123", 4, 0},
    // The value of a failing evaluation: 0 when the failure starts a term of the whole text,
    // otherwise the terms completed before the failing term.
    {"1+2+foo", 1, 0},
    {"1+2*foo", 1, 1},
    {"1+2+3x", 2, 3},
    {"3*foo", 1, 0},
    {"4+2*pow(2)", 3, 4},
    {"4+pow(2)", 3, 0},
    {"1-2*$", 4, 1},
    {"5+.", 2, 5},
    {"1+2*(3+foo)", 1, 1},
    {"7-(2*-3)", 1, 0},
    {"1+2*sin(4,5)", 2, 1},
};
INSTANTIATE_TEST_SUITE_P(Errors, EvaluateFormula, testing::ValuesIn(error_cases));

const EvalCase division_cases[] = {
    {"7/2", 0, 3.5},     {"1/0", 0, 1e308}, {"-1/0", 0, -1e308},   {"(-1)/0", 0, -1e308},
    {"0/0", 0, 1},       {"-0/0", 0, 1},    {"5/(2-2)", 0, 1e308}, {"sqrt(-1)/0", 0, -1e308},
    {"2*3/0", 0, 1e308},
};
INSTANTIATE_TEST_SUITE_P(Division, EvaluateFormula, testing::ValuesIn(division_cases));

const EvalCase function_cases[] = {
    {"pi", 0, pi},
    {"e", 0, 2.718281828459045},
    {"rad2deg", 0, 180 / pi},
    {"deg2rad*180", 0, pi},
    {"rad2sec", 0, 2062648.0624709637},
    {"sec2rad", 0, 4.848136811095359e-07},
    {"rad2sec*sec2rad", 0, 1},
    {"sin(0.5)", 0, std::sin(0.5)},
    {"cos(0.5)", 0, std::cos(0.5)},
    {"tan(0.5)", 0, std::tan(0.5)},
    {"log(2)", 0, std::log(2.0)},
    {"log(0)", 0, -1e308},
    {"log(sqrt(-1))", 0, -1e308},
    {"log10(1000)", 0, 3},
    {"log10(-1)", 0, -1e308},
    {"exp(1)", 0, std::exp(1.0)},
    {"abs(-2.5)", 0, 2.5},
    {"fabs(-2.5)", 0, 2.5},
    {"sqrt(16)", 0, 4},
    {"sqrt(-1)", 0, nan},
    {"sqr(-3)", 0, 9},
    {"asin(0.5)", 0, std::asin(0.5)},
    {"acos(0.5)", 0, std::acos(0.5)},
    {"atan(1)", 0, pi / 4},
    {"sinh(1)", 0, std::sinh(1.0)},
    {"cosh(1)", 0, std::cosh(1.0)},
    {"tanh(0.5)", 0, std::tanh(0.5)},
    {"sinc(0)", 0, 1},
    {"sinc(2)", 0, std::sin(2.0) / 2},
    {"sgn(-3)", 0, -1},
    {"sgn(0)", 0, 0},
    {"sgn(0.1)", 0, 1},
    {"step(0)", 0, 1},
    {"step(-0.1)", 0, 0},
    {"int(-2.7)", 0, -2},
    {"int(2.7)", 0, 2},
    {"int(1e300)", 0, 1e300},
    {"floor(-2.7)", 0, -3},
    {"ceil(-2.7)", 0, -2},
    {"round(-0.5)", 0, 0},
    {"round(2.5)", 0, 3},
    {"round(-2.5)", 0, -2},
    {"pow(2,0.5)", 0, std::sqrt(2.0)},
    {"eq(3,3)", 0, 1},
    {"eq(3,3.5)", 0, 0},
    {"mod(-1,3)", 0, 2},
    {"mod(7.5,2)", 0, 1.5},
    {"mod(1,0)", 0, nan},
    {"ifno0(0,1,2)", 0, 2},
    {"ifno0(-3,1,2)", 0, 1},
    {"ifno0(sqrt(-1),1,2)", 0, 1},
    {"ifpos(x,1,0)", 0, 1},
    {"ifpos(-x,1,0)", 0, 0},
    {"ifpos(0,1,0)", 0, 0},
    {"ifpos(sqrt(-1),1,2)", 0, 2},
    {"ifpos0(0,1,2)", 0, 1},
    {"ifpos0(-1,1,2)", 0, 2},
    {"ifpos0(sqrt(-1),1,2)", 0, 2},
    {"ifneg(-1,1,2)", 0, 1},
    {"ifneg(0,1,2)", 0, 2},
    {"ifneg(sqrt(-1),1,2)", 0, 2},
    {"ifneg0(0,1,2)", 0, 1},
    {"ifneg0(1,1,2)", 0, 2},
    {"ifneg0(sqrt(-1),1,2)", 0, 2},
    {"srand(5)", 0, 0},
    // A function of one argument given two, and of three given two.
    {"sqrt(4,9)", 2, 0},
    {"ifpos(1,2)", 3, 0},
};
INSTANTIATE_TEST_SUITE_P(Functions, EvaluateFormula, testing::ValuesIn(function_cases));

TEST(EvaluateFormula, MissingTextIsZeroWithoutError) {
  formula_error = 3;
  EXPECT_EQ(evaluate_formula(nullptr, columns), 0);
  EXPECT_EQ(formula_error, 0);
}

TEST(EvaluateFormula, GrayMappingColumnsGiveOnlyX) {
  // The gray mapping passes columns 0 and 1 only: y, z and $2 upward read 0 without an error.
  const std::vector<double> gray{0, 0.25};
  EXPECT_EQ(evaluate_text("x+y+z+$2+$3", gray), 0.25);
  EXPECT_EQ(formula_error, 0);
  EXPECT_EQ(evaluate_text("z", {}), 0);
  EXPECT_EQ(formula_error, 0);
}

TEST(EvaluateFormula, NumbersBeyondTheRangeOfADouble) {
  const std::string zeros(400, '0');
  EXPECT_EQ(evaluate_text("1" + zeros), inf);
  EXPECT_EQ(evaluate_text("-1" + zeros + "e-390"), -1e10);
  EXPECT_EQ(evaluate_text("0." + zeros + "1"), 0);
  EXPECT_EQ(evaluate_text("0." + zeros + "1e400"), 0.1);
  EXPECT_EQ(evaluate_text("1" + zeros + "e-800"), 0);
  EXPECT_EQ(evaluate_text("0." + zeros + "1e99999999999999999999999"), inf);
  EXPECT_EQ(evaluate_text("-1e400+1"), -inf);
  EXPECT_EQ(formula_error, 0);
}

TEST(EvaluateFormulaRandom, SameSeedGivesSameSequence) {
  const std::string draw = "random(10)";
  seed_formula_random(42);
  const double first = evaluate_formula(&draw, columns);
  const double second = evaluate_formula(&draw, columns);
  seed_formula_random(42);
  EXPECT_EQ(evaluate_formula(&draw, columns), first);
  EXPECT_EQ(evaluate_formula(&draw, columns), second);
  EXPECT_NE(first, second);
  // srand inside a formula seeds the same generator.
  EXPECT_EQ(evaluate_text("srand(42)+random(10)"), first);
  EXPECT_EQ(formula_error, 0);
}

TEST(EvaluateFormulaRandom, DrawsWholeNumbersUpTo32767) {
  // random(32767) is the drawn number itself.
  seed_formula_random(1);
  double low = 32767;
  double high = 0;
  for (int i = 0; i < 2000; ++i) {
    const double r = evaluate_text("random(32767)");
    ASSERT_EQ(r, std::floor(r));
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, 500);
  EXPECT_GT(high, 32267);
  const double scaled = evaluate_text("random(2.5)");
  EXPECT_GE(scaled, 0);
  EXPECT_LE(scaled, 2.5);
}

TEST(EvaluateFormulaRandom, ArgumentsRunFirstToLastWhateverTheCondition) {
  seed_formula_random(9);
  const double first_after_9 = evaluate_text("random(1)");
  seed_formula_random(3);
  const double first_after_3 = evaluate_text("random(1)");

  // ifpos evaluates all three arguments: the draw before srand(3), then the seeding.
  seed_formula_random(9);
  EXPECT_EQ(evaluate_text("ifpos(1,random(1),srand(3))"), first_after_9);
  EXPECT_EQ(evaluate_text("random(1)"), first_after_3);
  // Factors run left to right: srand(9) seeds before the random(1) after it.
  EXPECT_EQ(evaluate_text("srand(9)*0+random(1)"), first_after_9);
}

TEST(EvaluateFormulaRandom, SrandAcceptsAnyReal) {
  for (std::string_view text : {"srand(1e300)", "srand(-1e300)", "srand(sqrt(-1))", "srand(1/0)"}) {
    EXPECT_EQ(evaluate_text(text), 0) << text;
    EXPECT_EQ(formula_error, 0) << text;
  }
  // Beyond the 32-bit range the seed is the nearest 32-bit integer.
  const double huge = evaluate_text("srand(1e300)+random(1)");
  EXPECT_EQ(evaluate_text("srand(2147483647)+random(1)"), huge);
}

/// `open` + "1" + `close`, each repeated `depth` times.
std::string nested(std::string_view open, std::string_view close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += "1";
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(EvaluateFormula, RefusesNestingBeyond256Levels) {
  EXPECT_EQ(evaluate_text(nested("(", ")", 256)), 1);
  EXPECT_EQ(formula_error, 0);
  EXPECT_EQ(evaluate_text(nested("abs(", ")", 256)), 1);
  EXPECT_EQ(formula_error, 0);
  EXPECT_EQ(evaluate_text(nested("(", ")", 257)), 0);
  EXPECT_EQ(formula_error, 5);
  // Deep enough to exhaust the stack if it were followed.
  EXPECT_EQ(evaluate_text("2+" + nested("(", ")", 100000)), 0);
  EXPECT_EQ(formula_error, 5);
  EXPECT_EQ(evaluate_text(nested("sin(", ")", 100000)), 0);
  EXPECT_EQ(formula_error, 5);
  EXPECT_EQ(evaluate_text(nested("pow(1,", ")", 100000)), 0);
  EXPECT_EQ(formula_error, 5);
  // Unclosed, the text ends inside the first parenthesis before anything nests.
  evaluate_text(std::string(100000, '('));
  EXPECT_EQ(formula_error, 3);
}

}  // namespace
}  // namespace quorix
