// The map: the strips of quadrangles (or rods) between consecutive scans, streamed scan by scan.
#pragma once

#include <cstddef>

namespace quorix {

/// One quadrangle of the grid map in page units: the corner A, then the relative sides A to B,
/// B to D and D to E (E to A closes it).
struct Quadrangle {
  long long ax, ay;
  long long ab_x, ab_y;
  long long bd_x, bd_y;
  long long de_x, de_y;
};

/// Writes the map prefix, reads and draws every strip until the data end, the user stops or
/// writing fails for good, then finishes the map form and runs the closing.
void draw_map();

/// Draws the quadrangles between the previous scan (`np` points) and the current scan (`nc`
/// points). Returns whether anything was drawn; `gave_up` is set when writing failed for good.
bool draw_grid_strip(std::size_t np, std::size_t nc, bool& gave_up);

/// The page x of a data x as the map writes it: truncated toward zero, saturated to 32 bits.
int map_x(double x);
/// The page y of a data y as the map writes it.
int map_y(double y);

}  // namespace quorix
