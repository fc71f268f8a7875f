// The keyword format of the setup file: a key ending in ":" and its value, until END.
#pragma once

namespace quorix {

/// Reads keys and their values from the open setup reader until the word END (any case).
void read_keyword_setup();

}  // namespace quorix
