// Number text through std::to_chars, which is specified to give printf's digits.
#include "util/number_format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorix {

char* format_real(char* first, char* last, double value, bool fixed, int precision) {
  const auto result = std::to_chars(
      first, last, value, fixed ? std::chars_format::fixed : std::chars_format::general, precision);
  return result.ptr;
}

char* format_integer(char* first, char* last, long long value) {
  return std::to_chars(first, last, value).ptr;
}

std::string real_text(double value, bool fixed, int precision) {
  char buffer[max_real_chars];
  return std::string(buffer, format_real(buffer, buffer + sizeof buffer, value, fixed, precision));
}

int trunc_to_int(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int floor_to_int(double value) { return trunc_to_int(std::floor(value)); }

}  // namespace quorix
