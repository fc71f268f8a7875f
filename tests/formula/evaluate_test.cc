// Evaluating formula texts: values, error codes and the values and draws of failing evaluations,
// the division rule, every constant and function, the random generator and the nesting limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/formula.h"
#include "formula/function_table.h"

namespace quorix {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");
constexpr double pi = std::numbers::pi;

/// x (column 1) is 0.5, y is -2, z is 16 and $4 is 9; columns from 5 on are not given.
const std::vector<double> columns{0, 0.5, -2, 16, 9};

/// Prepares a copy of the text, compiles it, then evaluates it over `values`, drawing from
/// `random`.
FormulaValue evaluate_text(std::string_view text, FormulaRandom& random,
                           const std::vector<double>& values = columns) {
  std::string prepared(text);
  prepare_formula(prepared);
  return ColumnFormula(std::move(prepared)).evaluate(values, random);
}

/// The same with a generator of its own, as a run starts it.
FormulaValue evaluate_text(std::string_view text, const std::vector<double>& values = columns) {
  FormulaRandom random;
  return evaluate_text(text, random, values);
}

/// A text, the error code it gives and the value it gives (the value of a failing evaluation,
/// too); NaN stands for not-a-number.
struct EvalCase {
  std::string_view text;
  int error;
  double value;
};

void PrintTo(const EvalCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class EvaluateFormula : public testing::TestWithParam<EvalCase> {};

TEST_P(EvaluateFormula, GivesValueAndErrorCode) {
  const EvalCase& c = GetParam();
  const FormulaValue result = evaluate_text(c.text);
  EXPECT_EQ(result.error, c.error);
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(result.value)) << result.value;
  } else {
    EXPECT_DOUBLE_EQ(result.value, c.value);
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
    {"-sin(x)", 0, -0.479425538604203},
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
    {"pow(2)+3)", 0, 8},
    // Each level sums its terms from 0.
    {"-x", 0, -0.5},
    {"y+0", 0, -2},
    {"z/y", 0, -8},
    {"2+3*4-8/2/2", 0, 12},
    {"(((((x)))))", 0, 0.5},
    {"$0+$1+$2+$3+$4+$5+$6+$7+$99", 0, 23.5},
    {"1e400-1e400", 0, nan},
    {"pow(y,0.5)", 0, nan},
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
    {")", 1, 0},
    {",", 1, 0},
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
    {"(", 3, 0},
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
    {"x-y*$123+z", 4, 0.5},
    {"5+.", 2, 5},
    {"1+2*(3+foo)", 1, 1},
    {"7-(2*-3)", 1, 0},
    {"1+2*sin(4,5)", 2, 1},
    {"1-3+2*foo", 1, -2},
    {"1+2)", 2, 1},
    {"1+2,3", 2, 1},
    {"sqrt(-1)+2*foo", 1, nan},
    {"1e400+2*foo", 1, inf},
    {"5+2*pow(1,foo)", 1, 5},
    {"5+2*sin(1x)", 2, 5},
    // A level inside fails like the whole text, but only the whole text's sum is the value: the
    // sums completed inside parentheses or arguments count for nothing.
    {"(1+2*foo)", 1, 0},
    {"5+(1+2*foo)", 1, 0},
    {"5+2*(1+2*foo)", 1, 5},
    {"2*(3+4*foo)", 1, 0},
    {"pow(2)3)+(1,2)", 2, 0},
    {"pow(2)3)+2*(1,2)", 2, 8},
};
INSTANTIATE_TEST_SUITE_P(Errors, EvaluateFormula, testing::ValuesIn(error_cases));

const EvalCase division_cases[] = {
    {"7/2", 0, 3.5},     {"1/0", 0, 1e308},   {"-1/0", 0, -1e308},   {"(-1)/0", 0, -1e308},
    {"0/0", 0, 1},       {"-0/0", 0, 1},      {"5/(2-2)", 0, 1e308}, {"sqrt(-1)/0", 0, -1e308},
    {"2*3/0", 0, 1e308}, {"-x/0", 0, -1e308},
};
INSTANTIATE_TEST_SUITE_P(Division, EvaluateFormula, testing::ValuesIn(division_cases));

const EvalCase function_cases[] = {
    {"pi", 0, pi},
    {"e", 0, std::numbers::e},
    {"rad2deg", 0, 180 / pi},
    {"deg2rad*180", 0, pi},
    // Tenths of an arc second.
    {"rad2sec/rad2deg", 0, 36000},
    {"rad2sec*sec2rad", 0, 1},
    {"sin(0.5)", 0, 0.479425538604203},
    {"cos(0.5)", 0, 0.8775825618903728},
    {"tan(0.5)", 0, 0.5463024898437905},
    {"log(2)", 0, 0.6931471805599453},
    {"log(0)", 0, -1e308},
    {"log(sqrt(-1))", 0, -1e308},
    {"log10(1000)", 0, 3},
    {"log10(-1)", 0, -1e308},
    {"exp(1)", 0, std::numbers::e},
    {"abs(-2.5)", 0, 2.5},
    {"fabs(-2.5)", 0, 2.5},
    {"sqrt(16)", 0, 4},
    {"sqrt(-1)", 0, nan},
    {"sqr(-3)", 0, 9},
    {"asin(0.5)", 0, pi / 6},
    {"acos(0.5)", 0, pi / 3},
    {"atan(1)", 0, pi / 4},
    {"sinh(1)", 0, 1.1752011936438014},
    {"cosh(1)", 0, 1.5430806348152437},
    {"tanh(0.5)", 0, 0.46211715726000974},
    {"sinc(0)", 0, 1},
    {"sinc(2)", 0, 0.45464871341284085},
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
    {"pow(2,0.5)", 0, std::numbers::sqrt2},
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

TEST(EvaluateFormula, SumsTurnANegativeZeroIntoZero) {
  // x is -0 and y is 0. A level's sum starts at 0, and 0 + -0 is 0; the division rule looks at
  // the dividend's sign only.
  const std::vector<double> zeros{0, -0.0, 0.0};
  for (std::string_view text :
       {"x", "-y", "x*y", "-x*x", "x*0", "(x)", "sgn(x)", "x-0", "0-0", "-0"}) {
    const FormulaValue result = evaluate_text(text, zeros);
    EXPECT_EQ(result.value, 0) << text;
    EXPECT_FALSE(std::signbit(result.value)) << text;
    EXPECT_EQ(result.error, 0) << text;
  }
  EXPECT_EQ(evaluate_text("1/x", zeros).value, 1e308);
  EXPECT_EQ(evaluate_text("-1/y", zeros).value, -1e308);
}

TEST(EvaluateFormula, GrayMappingColumnsGiveOnlyX) {
  // The gray mapping passes columns 0 and 1 only: y, z and $2 upward read 0 without an error.
  const std::vector<double> gray{0, 0.25};
  const FormulaValue sum = evaluate_text("x+y+z+$2+$3", gray);
  EXPECT_EQ(sum.value, 0.25);
  EXPECT_EQ(sum.error, 0);
  const FormulaValue none = evaluate_text("z", {});
  EXPECT_EQ(none.value, 0);
  EXPECT_EQ(none.error, 0);
}

struct LongNumberCase {
  std::string text;
  double value;
};

void PrintTo(const LongNumberCase& c, std::ostream* out) { *out << c.text.substr(0, 12) << "..."; }

class NumbersBeyondTheRangeOfADouble : public testing::TestWithParam<LongNumberCase> {};

TEST_P(NumbersBeyondTheRangeOfADouble, GoToInfinityOrZero) {
  const FormulaValue result = evaluate_text(GetParam().text);
  EXPECT_EQ(result.value, GetParam().value);
  EXPECT_EQ(result.error, 0);
}

const std::string zeros(400, '0');

INSTANTIATE_TEST_SUITE_P(
    Table, NumbersBeyondTheRangeOfADouble,
    testing::Values(LongNumberCase{"1" + zeros, inf}, LongNumberCase{"-1" + zeros + "e-390", -1e10},
                    LongNumberCase{"0." + zeros + "1", 0},
                    LongNumberCase{"0." + zeros + "1e400", 0.1},
                    LongNumberCase{"1" + zeros + "e-800", 0},
                    LongNumberCase{"0." + zeros + "1e99999999999999999999999", inf},
                    LongNumberCase{"-1e400+1", -inf}));

/// random(32767) draws the generator's next number itself.
double draw(FormulaRandom& random) { return evaluate_text("random(32767)", random).value; }

TEST(EvaluateFormulaRandom, StartsAsIfSeededWithOne) {
  // The classic sequence of the linear congruential generator seeded with 1.
  FormulaRandom random;
  EXPECT_EQ(draw(random), 16838);
  EXPECT_EQ(draw(random), 5758);
  EXPECT_EQ(draw(random), 10113);
  random.seed(1);
  EXPECT_EQ(draw(random), 16838);
}

TEST(EvaluateFormulaRandom, EvaluationsGoOnWithTheGeneratorPassedIn) {
  FormulaRandom first;
  FormulaRandom second;
  const double a = draw(first);
  const double b = draw(first);
  EXPECT_NE(a, b);
  // The other generator is where it started; srand in a formula seeds the one passed in.
  EXPECT_EQ(draw(second), a);
  EXPECT_EQ(evaluate_text("srand(1)", first).value, 0);
  EXPECT_EQ(draw(first), a);
  EXPECT_EQ(draw(second), b);
}

TEST(EvaluateFormulaRandom, SameSeedGivesSameSequence) {
  FormulaRandom random;
  random.seed(42);
  const double first = draw(random);
  const double second = draw(random);
  random.seed(42);
  EXPECT_EQ(draw(random), first);
  EXPECT_EQ(draw(random), second);
  // srand inside a formula seeds the same generator.
  const FormulaValue again = evaluate_text("srand(42)+random(32767)", random);
  EXPECT_EQ(again.value, first);
  EXPECT_EQ(again.error, 0);
}

TEST(EvaluateFormulaRandom, DrawsWholeNumbersUpTo32767) {
  FormulaRandom random;
  double low = 32767;
  double high = 0;
  for (int i = 0; i < 2000; ++i) {
    const double r = draw(random);
    ASSERT_EQ(r, std::floor(r));
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, 500);
  EXPECT_GT(high, 32267);
  // random(a) scales the draw to 0..a.
  random.seed(1);
  EXPECT_DOUBLE_EQ(evaluate_text("random(2.5)", random).value, 2.5 * 16838 / 32767);
}

TEST(EvaluateFormulaRandom, ArgumentsRunFirstToLastWhateverTheCondition) {
  FormulaRandom after_9;
  after_9.seed(9);
  const double first_after_9 = draw(after_9);
  FormulaRandom after_3;
  after_3.seed(3);
  const double first_after_3 = draw(after_3);

  // ifpos evaluates all three arguments: the draw before srand(3), then the seeding.
  FormulaRandom random;
  random.seed(9);
  EXPECT_EQ(evaluate_text("ifpos(1,random(32767),srand(3))", random).value, first_after_9);
  EXPECT_EQ(draw(random), first_after_3);
  // Factors run left to right: srand(9) seeds before the random() after it.
  EXPECT_EQ(evaluate_text("srand(9)*0+random(32767)", random).value, first_after_9);
}

TEST(EvaluateFormulaRandom, SrandAcceptsAnyReal) {
  for (std::string_view text : {"srand(1e300)", "srand(-1e300)", "srand(sqrt(-1))", "srand(1/0)"}) {
    const FormulaValue result = evaluate_text(text);
    EXPECT_EQ(result.value, 0) << text;
    EXPECT_EQ(result.error, 0) << text;
  }
  // Beyond the 32-bit range the seed is the nearest 32-bit integer.
  FormulaRandom random;
  evaluate_text("srand(1e300)", random);
  EXPECT_EQ(random.state, 2147483647u);
  evaluate_text("srand(-1e300)", random);
  EXPECT_EQ(random.state, 2147483648u);
}

/// `open` + "1" + `close`, each repeated `depth` times.
std::string nested(std::string_view open, std::string_view close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += "1";
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

struct NestingCase {
  std::string what;
  std::string text;
  int error;
  double value;
};

void PrintTo(const NestingCase& c, std::ostream* out) { *out << c.what; }

class Nesting : public testing::TestWithParam<NestingCase> {};

TEST_P(Nesting, IsRefusedBeyond256Levels) {
  const FormulaValue result = evaluate_text(GetParam().text);
  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_EQ(result.value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Nesting,
    testing::Values(NestingCase{"256 parentheses", nested("(", ")", 256), 0, 1},
                    NestingCase{"256 functions", nested("abs(", ")", 256), 0, 1},
                    NestingCase{"257 parentheses", nested("(", ")", 257), 5, 0},
                    NestingCase{"257 functions", nested("abs(", ")", 257), 5, 0},
                    NestingCase{"256 second arguments", nested("pow(1,", ")", 256), 0, 1},
                    NestingCase{"257 second arguments", nested("pow(1,", ")", 257), 5, 0},
                    // The value of the failure is the sum of the terms before it.
                    NestingCase{"a term before", "2+3*" + nested("(", ")", 257), 5, 2},
                    // Deep enough to exhaust the stack if it were followed.
                    NestingCase{"a sum before", "2+" + nested("(", ")", 100000), 5, 0},
                    NestingCase{"functions", nested("sin(", ")", 100000), 5, 0},
                    NestingCase{"second arguments", nested("pow(1,", ")", 100000), 5, 0},
                    // Unclosed, the text ends inside the first parenthesis before anything nests.
                    NestingCase{"unclosed", std::string(100000, '('), 3, 0}));

/// A text with an error, the error and value it gives from a generator started as a run starts
/// it, and the next draw after the evaluation, which tells which draws and seedings it made.
struct DrawCase {
  std::string text;
  int error;
  double value;
  double next_draw;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << '"' << c.text.substr(0, 40) << '"'; }

class FailingEvaluationDraws : public testing::TestWithParam<DrawCase> {};

TEST_P(FailingEvaluationDraws, WhatComesBeforeTheFailureOnly) {
  const DrawCase& c = GetParam();
  FormulaRandom random;
  const FormulaValue result = evaluate_text(c.text, random);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.value, c.value);
  EXPECT_EQ(draw(random), c.next_draw);
}

// Seeded with 1 the generator draws 16838, 5758, 10113; seeded with 9 it first draws 20472, with
// 2 908, with 5 18655 and then 8457.
INSTANTIATE_TEST_SUITE_P(
    Table, FailingEvaluationDraws,
    testing::Values(
        // The draw of a completed term happens, whatever the value of the failure.
        DrawCase{"random(32767)+foo", 1, 0, 5758}, DrawCase{"random(32767)*foo", 1, 0, 5758},
        DrawCase{"random(32767)+2*foo", 1, 16838, 5758},
        DrawCase{"random(32767)-random(32767)*3x", 2, 16838, 10113},
        // A function whose arguments were read is called even when the text fails right after it.
        DrawCase{"random(32767)+srand(9)x", 2, 16838, 20472},
        // A function is called only once all its arguments were read without failure; the
        // arguments read before the failing one have drawn and seeded.
        DrawCase{"random(foo)", 1, 0, 16838}, DrawCase{"pow(random(32767),foo)", 1, 0, 5758},
        DrawCase{"ifpos(random(1),srand(2),2x)", 2, 0, 908},
        DrawCase{"srand(5)+2*(random(1)+foo)", 1, 0, 8457},
        // An argument that never ends or nests too deeply is not read at all.
        DrawCase{"random(32767)+2*sin(random(32767)", 3, 16838, 5758},
        DrawCase{"random(32767)+2*" + nested("random(", ")", 257), 5, 16838, 5758}));

}  // namespace
}  // namespace quorix
