// The axes of the graph: tick sets, the tick and grid procedures of the document, minor ticks and
// the grid calls.
#pragma once

namespace quorix {

/// The state of the axis writers.
struct AxesState {
  /// On until the first `write_grid_calls`: the grid calls written are those before the map.
  bool grid_phase_before = true;
};

/// The one instance.
extern AxesState axes_state;

/// Chooses the x ticks, stores them into `ticks_x_range` (switching `user_ticks_x` off when the
/// user's ticks start before the range), and writes the procedures `TicsX`, `DrawGridX` and
/// `MakeGridX` and the minor ticks of the x axis. An axis without ticks gets `TicsX` and
/// `MakeGridX` that draw nothing.
void write_x_axis();

/// The same for the y axis: `ticks_y_range`, `TicsY`, `DrawGridY`, `MakeGridY`.
void write_y_axis();

/// Writes the calls of `MakeGridX` and `MakeGridY`, active for the axes whose grid belongs to the
/// current phase (before or after the map) and commented out for the others, then leaves the
/// phase before the map.
void write_grid_calls();

}  // namespace quorix
