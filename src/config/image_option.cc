// The resolution of the image form of the map.
#include "config/image_option.h"

#include "config/config.h"

namespace quorix {

std::optional<int> parse_image_dpi(std::string_view text) {
  // Digits only, at most five of them: no sign, no blank, no exponent.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min_image_dpi || value > max_image_dpi) return std::nullopt;
  return value;
}

}  // namespace quorix
