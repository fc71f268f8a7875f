// The keyword format of the setup file: a key ending in ":" and its value, until END.
#pragma once

#include "config/config.h"

namespace quorix {

class TextReader;

/// Reads keys and their values from `reader` into `config` until the word END (any case).
void read_keyword_setup(TextReader& reader, Config& config);

}  // namespace quorix
