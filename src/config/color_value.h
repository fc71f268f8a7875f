// Colours as the options and the setup file give them: #rrggbb, r,g,b or a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix {

/// A colour with 8-bit components.
struct RgbColor {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

/// The colour in `text`, or why there is none.
struct ColorValue {
  std::optional<RgbColor> color;  ///< Absent when the text is no colour.
  std::string fault;              ///< Why it is none: a phrase without a line end.
};

/// Reads a colour: "#rrggbb" (six hexadecimal digits, either case), "r,g,b" (three whole numbers
/// from 0 to 255, digits only) or one of the names black, white, gray, grey, red, green, blue (in
/// any letter case).
ColorValue parse_color(std::string_view text);

}  // namespace quorix
