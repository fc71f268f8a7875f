// The usage screen of the options.
#pragma once

#include <string>

#include "config/config.h"

namespace quorix {

/// The usage screen, naming the colour parameters of `config` as the default.
std::string usage_text(const Config& config);

}  // namespace quorix
