// The keyword format of the setup file: a key ending in ":" and its value, until END.
#pragma once

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

class TextReader;

/// Reads keys and their values from `reader` into `config` until the word END (any case). An
/// unknown key is reported, with a hint when it is near a known one, and reading goes on.
void read_keyword_setup(TextReader& reader, Config& config, Reporter& reporter);

}  // namespace quorix
