// The present-day defaults that --modern gives a run in one word.
#pragma once

#include <cstdint>

#include "config/config.h"

namespace quorix {

/// A map of more points than this is drawn as an image when `MapStyle::image_when_large` holds.
/// Measured (bench/run_routes.sh, its sweep): a PDF made by Ghostscript and shown by a viewer at
/// screen resolution costs as much as vectors and as a 300 dpi picture at about 70 x 70 points,
/// and the vectors take 1.2 times as long at 100 x 100, growing with every point after.
constexpr std::uint64_t image_point_threshold = 5000;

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
