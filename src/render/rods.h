// The truncation-rod form of the map: every point of a scan becomes a thick segment.
#pragma once

#include <cstddef>

namespace quorix {

/// Starts a map of rods (forgets the last width written).
void start_rods();

/// Draws the previous scan (`np` points) of a strip, with the current scan (`nc` points) as the
/// neighbour that sets the widths. Returns whether anything was drawn.
bool draw_rod_strip(std::size_t np, std::size_t nc);

/// Draws the current scan (`nc` points), which no strip has drawn, with the previous scan as the
/// neighbour. Returns whether anything was drawn.
bool draw_final_rods(std::size_t np, std::size_t nc);

}  // namespace quorix
