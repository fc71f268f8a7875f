// Preparing formula texts, their textual analyses and lexical pieces, and the formula held with
// its compiled form.
#include "formula/formula.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

#include "formula/compiled.h"
#include "formula/formula_text.h"

namespace quorix {

namespace {

/// For a decimal number too large or too small for a double: true when it is too large. Such a
/// number has a digit other than 0, and the first one lies more than 300 places from the units,
/// so it is enough to know on which side of the units it lies.
bool number_is_huge(const char* first, const char* last) {
  const char* p = first;
  long long place = 0;  // Places of the first significant digit to the left of the units.
  while (p != last && *p == '0') ++p;
  for (; p != last && is_formula_digit(*p); ++p) ++place;
  if (p != last && *p == '.') {
    ++p;
    if (place == 0) {
      while (p != last && *p == '0') {
        --place;
        ++p;
      }
    }
    while (p != last && is_formula_digit(*p)) ++p;
  }
  if (p != last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long exponent = 0;
    for (; p != last && is_formula_digit(*p); ++p) {
      exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000'000LL);  // No overflow.
    }
    place += negative ? -exponent : exponent;
  }
  return place > 0;
}

}  // namespace

const char* read_formula_number(const char* first, const char* last, double& value) {
  const std::from_chars_result result =
      std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) {
    value = 0;
    return first;
  }
  if (result.ec == std::errc::result_out_of_range) {
    value = number_is_huge(first, result.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return result.ptr;
}

ColumnReference read_column_reference(const char* first, const char* last) {
  const char* p = first + 1;
  if (p == last || !is_formula_digit(*p)) return {-1, first};
  int column = *p++ - '0';
  if (p != last && is_formula_digit(*p)) column = column * 10 + (*p++ - '0');
  if (p != last && is_formula_digit(*p)) return {-1, first};
  return {column, p};
}

const char* end_of_name(const char* first, const char* last) {
  const char* p = first + 1;
  while (p != last && (is_formula_letter(*p) || is_formula_digit(*p))) ++p;
  return p;
}

const char* end_of_argument(const char* first, const char* last, bool comma_ends) {
  int depth = 1;
  for (const char* p = first; p != last; ++p) {
    if (*p == '(') {
      ++depth;
    } else if (*p == ')') {
      if (--depth == 0) return p;
    } else if (*p == ',' && comma_ends && depth == 1) {
      return p;
    }
  }
  return nullptr;
}

void prepare_formula(std::string& text) {
  std::erase_if(text, [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  });
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

int plain_column_of(const std::string* text) {
  if (text == nullptr || text->empty()) return 0;
  const std::string& t = *text;
  if (t == "x") return 1;
  if (t == "y") return 2;
  if (t == "z") return 3;
  if (t[0] == '$' && t.size() <= 3) {
    const ColumnReference ref = read_column_reference(t.data(), t.data() + t.size());
    if (ref.column >= 0 && ref.end == t.data() + t.size()) return ref.column;
  }
  return -1;
}

int highest_column_of(const std::string* text) {
  if (text == nullptr) return 0;
  const std::string& t = *text;
  const auto is_word_char = [](char c) { return is_formula_letter(c) || is_formula_digit(c); };
  int highest = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '$') {
      // Up to two digits count even before a third ($123 is refused when evaluated anyway), so
      // the columns read never fall short of what the valid references need.
      int column = -1;
      for (std::size_t j = i + 1; j < t.size() && j <= i + 2 && is_formula_digit(t[j]); ++j) {
        column = std::max(column, 0) * 10 + (t[j] - '0');
      }
      highest = std::max(highest, column);
    } else if ((c == 'x' || c == 'y' || c == 'z') && (i == 0 || !is_word_char(t[i - 1])) &&
               (i + 1 == t.size() || !is_word_char(t[i + 1]))) {
      highest = std::max(highest, c - 'w');
    }
  }
  return highest;
}

struct ColumnFormula::Program {
  CompiledFormula compiled;
};

ColumnFormula::ColumnFormula() = default;

ColumnFormula::ColumnFormula(std::string prepared_text) : text_(std::move(prepared_text)) {
  if (std::optional<CompiledFormula> compiled = CompiledFormula::compile(text_)) {
    program_ = std::make_unique<Program>(Program{std::move(*compiled)});
  }
}

ColumnFormula::ColumnFormula(const ColumnFormula& other)
    : text_(other.text_),
      program_(other.program_ ? std::make_unique<Program>(*other.program_) : nullptr) {}

ColumnFormula& ColumnFormula::operator=(const ColumnFormula& other) {
  if (this != &other) *this = ColumnFormula(other);
  return *this;
}

ColumnFormula::ColumnFormula(ColumnFormula&&) noexcept = default;
ColumnFormula& ColumnFormula::operator=(ColumnFormula&&) noexcept = default;
ColumnFormula::~ColumnFormula() = default;

double ColumnFormula::evaluate(std::span<const double> columns) const {
  if (program_ == nullptr) return evaluate_formula(&text_, columns);
  formula_error = 0;
  return program_->compiled.run(columns);
}

}  // namespace quorix
