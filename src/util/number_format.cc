// Number text through std::to_chars, which is specified to give printf's digits.
#include "util/number_format.h"

#include <charconv>

namespace quorix {

char* format_real(char* first, char* last, double value, bool fixed, int precision) {
  const auto result = std::to_chars(
      first, last, value, fixed ? std::chars_format::fixed : std::chars_format::general, precision);
  return result.ptr;
}

std::string real_text(double value, bool fixed, int precision) {
  char buffer[max_real_chars];
  return std::string(buffer, format_real(buffer, buffer + sizeof buffer, value, fixed, precision));
}

}  // namespace quorix
