// Lexical pieces of the formula language, shared by the compiler and the textual analyses.
#pragma once

#include <cstddef>

namespace quorix {

/// How deeply parenthesised parts and function arguments may nest below the whole formula. Every
/// level costs a few stack frames in the compiler and a few values on the stack of the compiled
/// code, so a text nested deeper than this is refused with error 5 instead of exhausting either;
/// real formulas nest a handful of levels. "((1))" nests 2 deep; 256 levels of parentheses are
/// accepted, 257 are refused.
constexpr int max_formula_nesting = 256;

/// A decimal digit.
constexpr bool is_formula_digit(char c) { return c >= '0' && c <= '9'; }

/// A letter of a prepared text (upper case is gone by then).
constexpr bool is_formula_letter(char c) { return c >= 'a' && c <= 'z'; }

/// Reads the decimal number that starts at `first` (a digit or "."): digits, an optional point
/// with digits, and an exponent "e" with an optional sign only when a digit follows. Stores its
/// value (infinity or 0 when it lies beyond the range of a double) and returns the end of the
/// number; a lone "." is no number: the value is 0 and `first` is returned.
const char* read_formula_number(const char* first, const char* last, double& value);

/// The column of a "$" reference at `first`: "$" with one or two digits and no third gives the
/// number they form and `end` past them; anything else gives -1.
struct ColumnReference {
  int column;
  const char* end;
};
ColumnReference read_column_reference(const char* first, const char* last);

/// The end of a name (a letter, then letters and digits) that starts at `first`.
const char* end_of_name(const char* first, const char* last);

/// Scans an argument that starts at `first` with one parenthesis open: "(" opens another, ")"
/// closes one, and while `comma_ends` a "," at the first depth ends it. Returns the ")" or ","
/// that ends the argument, or nullptr when the text ends first.
const char* end_of_argument(const char* first, const char* last, bool comma_ends);

}  // namespace quorix
