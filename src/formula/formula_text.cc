// Lexical pieces of the formula language: numbers, column references, names and arguments.
#include "formula/formula_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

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

}  // namespace quorix
