// The end of the page after the map: grids after the map, ticks, legend and frame.
#pragma once

#include "config/config.h"
#include "render/layout.h"
#include "util/reporter.h"

namespace quorix {

class ColorMapping;
class DocumentWriter;

/// Ends the map's clipping, then writes the grids drawn after the map, the ticks, the legend (or
/// the colour bar) and the frame.
void write_map_end(DocumentWriter& out, const Config& config, const Layout& layout,
                   ColorMapping& colors, Reporter& reporter);

}  // namespace quorix
