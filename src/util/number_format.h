// Numbers as text, exactly as printf writes them, and the safe real-to-integer conversion.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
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

/// The two digits of every number below 100, "00" to "99".
inline constexpr char digit_pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Writes a decimal integer into [first, last) and returns the end of the text. Inline, with a
/// short path for the magnitudes of page coordinates (below 100000): the map writes eight of them
/// per quadrangle.
inline char* format_integer(char* first, char* last, long long value) {
  const auto as_unsigned = static_cast<unsigned long long>(value);
  const unsigned long long magnitude = value < 0 ? 0 - as_unsigned : as_unsigned;
  if (magnitude >= 100000) return std::to_chars(first, last, value).ptr;
  char* out = first;
  if (value < 0) *out++ = '-';
  auto rest = static_cast<unsigned>(magnitude);
  const int length = rest < 10 ? 1 : rest < 100 ? 2 : rest < 1000 ? 3 : rest < 10000 ? 4 : 5;
  char* const end = out + length;
  char* p = end;
  while (rest >= 100) {
    p -= 2;
    std::memcpy(p, digit_pairs + rest % 100 * 2, 2);
    rest /= 100;
  }
  if (rest >= 10)
    std::memcpy(p - 2, digit_pairs + rest * 2, 2);
  else
    p[-1] = static_cast<char>('0' + rest);
  return end;
}

/// The same as `format_real`, as a string.
std::string real_text(double value, bool fixed, int precision);

/// printf's "%.*g" as a string.
inline std::string general_text(double value, int precision) {
  return real_text(value, false, precision);
}

/// Converts a real to a 32-bit integer toward zero. Values beyond the 32-bit range saturate at its
/// ends and a value that is not a number gives 0, so that no input can make the conversion
/// undefined. Inline: the map converts every point with it.
inline int trunc_to_int(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

/// floor, then `trunc_to_int`.
inline int floor_to_int(double value) { return trunc_to_int(std::floor(value)); }

}  // namespace quorix
