// The setup file in its two formats: the keyword format and the older positional one.
#pragma once

#include <string>

#include "driver/settings.h"

namespace quorix {

/// Reads the setup file `name` (any source the reader accepts) into `settings`, recognising its
/// format by the first word, and closes it. Returns the option words that a positional file
/// carries after its values (element 0 the file's name), or an empty list.
ArgumentList read_setup_file(const std::string& name);

}  // namespace quorix
