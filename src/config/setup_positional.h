// The older positional format of the setup file: values in a fixed order, then option words.
#pragma once

#include <string>

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

class TextReader;

/// Reads the positional items from `reader` into `config`, each through the setter of the
/// parameter of its slot; `first_word` is the data file's name, already read. Returns the option
/// words that follow the last item, element 0 being a copy of `setup_name`, or an empty list when
/// END follows at once.
ArgumentList read_positional_setup(TextReader& reader, Config& config,
                                   const std::string& setup_name, std::string first_word,
                                   Reporter& reporter);

}  // namespace quorix
