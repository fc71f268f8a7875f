// The present-day defaults that --modern gives a run in one word.
#pragma once

#include <cstdint>

#include "config/config.h"

namespace quorix {

/// A map of more points than this is drawn as an image when `MapStyle::image_when_large` holds:
/// as vectors its document would grow past what viewers show comfortably.
constexpr std::uint64_t image_point_threshold = 250000;

/// Sets the present-day defaults, before the setup file and the options are read so that every
/// one of them can still be overridden: all three ranges found from the data, the first two
/// lines shown as notes only when they are not data, scans broken where the data show them, the
/// viridis palette with a colour bar, seam-free cells, the whole paper as the bounding box, an
/// image for a large map, and a page laid out for a figure: larger letters, room for the notes
/// and the colour bar.
void apply_modern_defaults(Config& config);

/// Completes the defaults once the setup file and the options are read: an axis whose range was
/// named is not autoscaled, unless the autoscaled axes were named too.
void settle_modern_defaults(Config& config);

}  // namespace quorix
