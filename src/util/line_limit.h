// The longest run of characters that discarding the rest of a line consumes.
#pragma once

#include <cstddef>

namespace quorix {

/// 32535, not 32767: a longer line is split here, and its remainder is read as the next line.
constexpr std::size_t line_skip_limit = 32535;

}  // namespace quorix
