// The layout of a configuration as a run draws it when its plan keeps what the configuration
// says: the configured ranges, and notes unless they are hidden.
#pragma once

#include "config/config.h"
#include "render/layout.h"

namespace quorix::test {

inline Layout layout_of(const Config& config) {
  return derive_layout(config, {config.scales.ranges, config.texts.notes != NotesChoice::hidden});
}

}  // namespace quorix::test
