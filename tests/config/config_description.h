// A configuration as text, field by field, so that two configurations compare with a readable
// difference.
#pragma once

#include <string>

#include "config/config.h"

namespace quorix::test {

/// Every parameter of `config` but its command line, one group a line.
std::string describe(const Config& config);

}  // namespace quorix::test
