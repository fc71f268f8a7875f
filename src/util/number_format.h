// Numbers as text, exactly as printf writes them, and the safe real-to-integer conversion.
#pragma once

#include <cstddef>
#include <string>

namespace quorix {

/// Room for any real in general or fixed notation with a precision up to 17 (1e308 in fixed
/// notation needs 309 digits before the point).
constexpr std::size_t max_real_chars = 340;

/// Room for any 64-bit integer.
constexpr std::size_t max_integer_chars = 24;

/// Writes `value` as printf's "%.*g" (general) or "%.*f" (fixed) would, into [first, last), and
/// returns the end of the text. `last - first` must be at least `max_real_chars`.
char* format_real(char* first, char* last, double value, bool fixed, int precision);

/// Writes a decimal integer into [first, last) and returns the end of the text.
char* format_integer(char* first, char* last, long long value);

/// The same as `format_real`, as a string.
std::string real_text(double value, bool fixed, int precision);

/// printf's "%.*g" as a string.
inline std::string general_text(double value, int precision) {
  return real_text(value, false, precision);
}

/// Converts a real to a 32-bit integer toward zero. Values beyond the 32-bit range saturate at its
/// ends and a value that is not a number gives 0, so that no input can make the conversion
/// undefined.
int trunc_to_int(double value);

/// floor, then `trunc_to_int`.
int floor_to_int(double value);

}  // namespace quorix
