// The resolution of the image form of the map, as the option and the setup file give it.
#pragma once

#include <optional>
#include <string_view>

namespace quorix {

/// The resolution in `text`: a whole number of dots per inch from `min_image_dpi` to
/// `max_image_dpi`, digits only; nothing else is one.
std::optional<int> parse_image_dpi(std::string_view text);

}  // namespace quorix
