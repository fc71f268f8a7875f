// The map: the strips of quadrangles (or rods) between consecutive scans, streamed scan by scan.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace quorix {

/// One quadrangle of the grid map in page units: the corner A, then the relative sides A to B,
/// B to D and D to E (E to A closes it).
struct Quadrangle {
  long long ax, ay;
  long long ab_x, ab_y;
  long long bd_x, bd_y;
  long long de_x, de_y;
};

/// A point on the page as the map writes it: integer coordinates in page units.
struct PagePoint {
  int x;
  int y;
  /// False for a data point whose x or y is not a finite number: it has no place on the page
  /// (its coordinates saturate), so no quadrangle or rod that needs it is drawn.
  bool on_page = true;
};

/// The page points of the two scans. A scan's points are mapped once, when it is marked in range,
/// and move to the previous scan together with the in-range flags; the strips then read them
/// instead of mapping every corner of every quadrangle again.
struct PageScans {
  std::vector<PagePoint> previous;
  std::vector<PagePoint> current;
};

/// The one instance.
extern PageScans page_scans;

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
/// The page point of a data point as the map writes it.
inline PagePoint map_point(double x, double y) {
  return {map_x(x), map_y(y), std::isfinite(x) && std::isfinite(y)};
}

}  // namespace quorix
