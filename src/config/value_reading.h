// Reading a parameter's value on each route: from an option's words, and after a key of the
// keyword setup format. A row's legacy reader takes the place of its rule on its route.
#pragma once

#include <string_view>

#include "config/config.h"
#include "config/parameter_table.h"
#include "util/reporter.h"

namespace quorix {

class TextReader;

/// Applies the option of `row`, named `label` in reports ("-x", "--dpi"), given `words` (with
/// `given` false for an optional value left out).
void apply_option(const Parameter& row, Config& config, OptionWords& words, std::string_view label,
                  bool given);

/// Reads the value of the key of `row` (its key just read) from `reader` and stores it.
void read_key_value(const Parameter& row, TextReader& reader, Config& config, Reporter& reporter);

}  // namespace quorix
