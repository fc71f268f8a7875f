// Colour names that palette files may use in place of numbers.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace quorix {

/// A named colour with 8-bit components.
struct NamedColor {
  std::string_view name;  ///< Lower case, no spaces.
  unsigned char r;
  unsigned char g;
  unsigned char b;
};

/// The colour of a name already folded to lower case; none for a name that is not known.
std::optional<NamedColor> find_named_color(std::string_view lower_case_name);

/// Every known name, sorted.
std::span<const NamedColor> named_color_list();

}  // namespace quorix
