// The longest run of characters that the wait for ENTER at the console discards.
#pragma once

#include <cstddef>

namespace quorix {

/// The wait passes over at most this many characters typed before ENTER; the rest of a longer
/// line stays unread. (The text reader knows no such limit: a line it discards is discarded
/// whole, however long.)
constexpr std::size_t line_skip_limit = 32535;

}  // namespace quorix
