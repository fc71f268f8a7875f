// Number labels: their shortest text and their width in Helvetica.
#include "render/label_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorix {

double helvetica_width(std::string_view text) {
  // Helvetica's advance widths, in thousandths of the font size.
  double width = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      width += 556;
    else if (c == '.')
      width += 278;
    else if (c == '-' || c == '+')
      width += 584;  // the document's '-' is the minus glyph
    else if (c == 'e')
      width += 556;
    else
      width += 667;  // wider than any of the above: a safe guess
  }
  return width / 1000;
}

std::string trimmed_decimal(std::string text) {
  const std::size_t exponent = text.find('e');
  std::string tail = exponent == std::string::npos ? "" : text.substr(exponent);
  std::string mantissa = text.substr(0, exponent);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  // "-0" loses its sign (by erasing it: GCC 12 sees a false overlap in assigning "0" here).
  if (mantissa == "-0") mantissa.erase(0, 1);
  return mantissa + tail;
}

bool exponent_form_shorter(std::size_t exponent, std::size_t plain) {
  return exponent + 2 <= plain;
}

std::string level_label(double level) {
  char text[400];
  if (level == 0) return "0";
  if (!std::isfinite(level)) {
    std::snprintf(text, sizeof text, "%g", level);
    return text;
  }
  // The level to 15 significant digits: what a decimal level given by the user or made as a
  // multiple of a decimal step is, without the binary fraction's last bits.
  std::snprintf(text, sizeof text, "%.14e", level);
  const double target = std::strtod(text, nullptr);
  char exponent[64];
  int digits = 1;
  for (; digits < 15; ++digits) {
    std::snprintf(exponent, sizeof exponent, "%.*e", digits - 1, level);
    if (std::strtod(exponent, nullptr) == target) break;
  }
  std::snprintf(exponent, sizeof exponent, "%.*e", digits - 1, level);
  // The plain form shows the same digits: down to the place of the last one.
  const int own = std::atoi(std::strchr(exponent, 'e') + 1);
  std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - own), level);
  const std::string plain = trimmed_decimal(text);
  const std::string exponential = trimmed_decimal(exponent);
  return exponent_form_shorter(exponential.size(), plain.size()) ? exponential : plain;
}

}  // namespace quorix
