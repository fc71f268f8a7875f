// Preparing and analysing formula texts, and the formula held with its compiled form.
#include "formula/formula.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/compiled.h"
#include "formula/formula_text.h"
#include "formula/function_table.h"

namespace quorix {
namespace {

TEST(PrepareFormula, RemovesWhitespaceAndLowersLetters) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" S in ( X )\t", "sin(x)"},
      {"$1 2", "$12"},
      {"Pi*RAD2DEG\n\v\f\r", "pi*rad2deg"},
      {"\xC4Z_#", "\xC4z_#"},  // Only A to Z change.
      {"", ""},
  };
  for (const auto& [text, prepared] : cases) {
    std::string s(text);
    prepare_formula(s);
    EXPECT_EQ(s, prepared) << text;
  }
}

TEST(PlainColumnOf, NamesOnlyABareColumnReference) {
  const std::pair<std::string_view, int> cases[] = {
      {"", 0},    {"x", 1},    {"y", 2},    {"z", 3},     {"$0", 0},   {"$00", 0}, {"$7", 7},
      {"$07", 7}, {"$42", 42}, {"5", -1},   {"$123", -1}, {"$", -1},   {"$a", -1}, {"x2", -1},
      {"xy", -1}, {"-x", -1},  {"$1+", -1}, {"(x)", -1},  {"$4x", -1},
  };
  EXPECT_EQ(plain_column_of(nullptr), 0);
  for (const auto& [text, column] : cases) {
    const std::string s(text);
    EXPECT_EQ(plain_column_of(&s), column) << text;
  }
}

TEST(HighestColumnOf, FindsTheHighestReference) {
  const std::pair<std::string_view, int> cases[] = {
      {"$7*x", 7},    {"z+exp(y)", 3}, {"pi*2", 0},   {"", 0},      {"x2+max(1)", 0},
      {"$12+$3", 12}, {"$99", 99},     {"sin(x)", 1}, {"(y)*2", 2}, {"x+$1", 1},
      {"$a+y", 2},    {"$123", 12},    {"$0", 0},     {"2*y", 2},   {"x_y", 2},
  };
  EXPECT_EQ(highest_column_of(nullptr), 0);
  for (const auto& [text, column] : cases) {
    const std::string s(text);
    EXPECT_EQ(highest_column_of(&s), column) << text;
  }
}

const std::vector<double> columns{0, 0.5, -2, 16, 9};

TEST(ColumnFormula, TextWithAnErrorDrawsWhatComesBeforeItsFailureAtEveryEvaluation) {
  // The draw is a completed term; the failure in the second factor of the next term leaves the
  // sum of the terms before it. The srand after the failure is never called, so the generator
  // goes on from one evaluation to the next.
  const ColumnFormula formula("random(32767)+2*foo+srand(1)");
  FormulaRandom random;
  for (const double expected : {16838.0, 5758.0, 10113.0}) {
    const FormulaValue result = formula.evaluate(columns, random);
    EXPECT_EQ(result.value, expected);
    EXPECT_EQ(result.error, 1);
  }
  const ColumnFormula empty;
  const FormulaValue result = empty.evaluate(columns, random);
  EXPECT_EQ(result.value, 0);
  EXPECT_EQ(result.error, 1);
}

TEST(ColumnFormula, CopiesAndMovesKeepTextAndCode) {
  ColumnFormula original("sqrt(z)+x");
  ColumnFormula copy(original);
  ColumnFormula assigned;
  assigned = original;
  ColumnFormula moved(std::move(original));
  FormulaRandom random;
  for (const ColumnFormula* f : {&copy, &assigned, &moved}) {
    EXPECT_EQ(f->text(), "sqrt(z)+x");
    const FormulaValue result = f->evaluate(columns, random);
    EXPECT_EQ(result.value, 4.5);
    EXPECT_EQ(result.error, 0);
  }
  ColumnFormula broken("1+");
  assigned = broken;
  const FormulaValue result = assigned.evaluate(columns, random);
  EXPECT_EQ(result.value, 0);
  EXPECT_EQ(result.error, 1);
}

TEST(ColumnFormula, CompiledFormulaGoesOnWithTheGeneratorPassedIn) {
  const ColumnFormula draw("random(32767)");
  FormulaRandom first;
  FormulaRandom second;
  // The classic sequence of the generator seeded with 1, drawn by one evaluation after another.
  EXPECT_EQ(draw.evaluate({}, first).value, 16838);
  EXPECT_EQ(draw.evaluate({}, first).value, 5758);
  EXPECT_EQ(draw.evaluate({}, second).value, 16838);
  const ColumnFormula reseed("srand(1)+random(32767)");
  EXPECT_EQ(reseed.evaluate({}, first).value, 16838);
  EXPECT_EQ(draw.evaluate({}, first).value, 5758);
}

TEST(ColumnFormula, RunsTheTextThatNeedsTheMostStack) {
  // Every level holds a sum, a term and two finished arguments while its third argument is
  // worked out, 256 levels deep.
  std::string text;
  for (int i = 0; i < max_formula_nesting; ++i) text += "1+2*ifpos(1,2,";
  text += "1+2*3" + std::string(max_formula_nesting, ')');
  const ColumnFormula formula(text);
  EXPECT_LE(formula.compiled().stack_needed(), formula_stack_capacity);
  EXPECT_GE(formula.compiled().stack_needed(), 4 * max_formula_nesting);
  FormulaRandom random;
  const FormulaValue result = formula.evaluate(columns, random);
  EXPECT_EQ(result.value, 5);
  EXPECT_EQ(result.error, 0);
}

/// Column sets to evaluate over: ordinary values, a negative zero, values that are not finite, and
/// the two columns of the gray mapping (so that y, z and $2 upward are missing).
const std::vector<std::vector<double>> column_sets{
    {0, 0.5, -2, 16, 9, 1e308, -3.25},
    {0, -0.0, -0.0, 0, -1},
    {0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
     -std::numeric_limits<double>::infinity(), -0.0},
    {0, 0.75},
};

/// Equal bit for bit, any not-a-number equal to any other.
bool same_bits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Evaluates a text over each column set twice from the same generator state: once over all the
/// columns, once over the columns up to the highest the text names. Reports the first difference
/// in value, error code or the generator state left behind.
testing::AssertionResult needs_no_column_beyond_the_highest(const std::string& text) {
  const ColumnFormula formula(text);
  const auto needed = static_cast<std::size_t>(highest_column_of(&text)) + 1;
  for (std::size_t set = 0; set < column_sets.size(); ++set) {
    const std::vector<double>& values = column_sets[set];
    FormulaRandom all_random;
    all_random.seed(12345);
    const FormulaValue all = formula.evaluate(values, all_random);

    FormulaRandom random;
    random.seed(12345);
    const FormulaValue got =
        formula.evaluate(std::span(values).first(std::min(needed, values.size())), random);

    if (!same_bits(got.value, all.value) || got.error != all.error ||
        random.state != all_random.state) {
      return testing::AssertionFailure()
             << "\"" << text << "\" over column set " << set << ": value " << got.value << " ("
             << all.value << " over all columns), error " << got.error << " (" << all.error
             << "), generator " << random.state << " (" << all_random.state << ")";
    }
  }
  return testing::AssertionSuccess();
}

/// A small deterministic maker of formula texts: mostly well formed from the grammar, with
/// wrong argument counts, unknown names and random edits mixed in.
class TextMaker {
 public:
  std::string make() {
    std::string text = formula(0);
    if (below(4) == 0) edit(text);
    return text;
  }

 private:
  unsigned below(unsigned n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<unsigned>(state_ >> 33) % n;
  }

  template <std::size_t n>
  std::string_view pick(const std::string_view (&choices)[n]) {
    return choices[below(n)];
  }

  std::string formula(int depth) {
    std::string text;
    if (below(5) == 0) text += below(2) != 0 ? '-' : '+';
    text += term(depth);
    for (unsigned n = below(depth == 0 ? 3 : 2); n > 0; --n) {
      text += below(2) != 0 ? '+' : '-';
      text += term(depth);
    }
    return text;
  }

  std::string term(int depth) {
    std::string text = factor(depth);
    for (unsigned n = below(2); n > 0; --n) {
      text += below(2) != 0 ? '*' : '/';
      text += factor(depth);
    }
    return text;
  }

  std::string factor(int depth) {
    static constexpr std::string_view numbers[] = {"0", "2",     "0.5",    ".5",  "1e3", "1.e2",
                                                   "7", "1e400", "1e-400", "0.1", "100"};
    static constexpr std::string_view column_names[] = {"x",  "y",  "z",   "$1",
                                                        "$0", "$4", "$12", "$99"};
    static constexpr std::string_view constant_names[] = {"pi",      "e",       "rad2deg",
                                                          "deg2rad", "rad2sec", "sec2rad"};
    struct Function {
      std::string_view name;
      unsigned arity;
    };
    static constexpr Function functions[] = {
        {"sin", 1},    {"cos", 1},   {"tan", 1},    {"log", 1},  {"log10", 1}, {"exp", 1},
        {"abs", 1},    {"fabs", 1},  {"sqrt", 1},   {"sqr", 1},  {"asin", 1},  {"acos", 1},
        {"atan", 1},   {"sinh", 1},  {"cosh", 1},   {"tanh", 1}, {"sinc", 1},  {"sgn", 1},
        {"step", 1},   {"int", 1},   {"floor", 1},  {"ceil", 1}, {"round", 1}, {"random", 1},
        {"srand", 1},  {"pow", 2},   {"eq", 2},     {"mod", 2},  {"ifno0", 3}, {"ifpos", 3},
        {"ifpos0", 3}, {"ifneg", 3}, {"ifneg0", 3}, {"foo", 1},  {"pi", 1},
    };
    switch (below(depth < 3 ? 5 : 3)) {
      case 0:
        return std::string(pick(numbers));
      case 1:
        return std::string(pick(column_names));
      case 2:
        return std::string(pick(constant_names));
      case 3:
        return "(" + formula(depth + 1) + ")";
      default: {
        const Function& f = functions[below(std::size(functions))];
        unsigned arity = f.arity;
        if (below(20) == 0) arity = below(2) != 0 ? arity + 1 : arity - 1;
        std::string text = std::string(f.name) + "(";
        for (unsigned i = 0; i < arity; ++i) {
          if (i > 0) text += ',';
          text += formula(depth + 1);
        }
        return text + ")";
      }
    }
  }

  /// One to three deletions, insertions or replacements of characters.
  void edit(std::string& text) {
    static constexpr std::string_view alphabet = "()+-*/,.$0123456789exyzsq#";
    for (unsigned n = 1 + below(3); n > 0; --n) {
      const std::size_t at = below(static_cast<unsigned>(text.size()) + 1);
      const char c = alphabet[below(static_cast<unsigned>(alphabet.size()))];
      switch (below(3)) {
        case 0:
          if (at < text.size()) text.erase(at, 1);
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          if (at < text.size()) text[at] = c;
          break;
      }
    }
  }

  std::uint64_t state_ = 20240611;
};

TEST(HighestColumnOf, IsEnoughToEvaluateGeneratedTexts) {
  TextMaker maker;
  int valid = 0;
  int invalid = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string text = maker.make();
    ASSERT_TRUE(needs_no_column_beyond_the_highest(text)) << "text " << i;
    FormulaRandom random;
    (ColumnFormula(text).evaluate(columns, random).error == 0 ? valid : invalid) += 1;
  }
  // Texts with and without errors must have been exercised in earnest.
  EXPECT_GT(valid, 1000) << invalid;
  EXPECT_GT(invalid, 1000) << valid;
}

}  // namespace
}  // namespace quorix
