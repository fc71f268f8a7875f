// The axes of the graph: tick sets, the tick and grid procedures of the document, minor ticks and
// the grid calls.
#pragma once

#include "config/config.h"
#include "render/layout.h"

namespace quorix {

class DocumentWriter;

/// Chooses the ticks of an axis showing `range`: the user's ticks when they are on (given up for
/// automatic ones from the range's start when they start before it; none when on but not given),
/// else steps of 1, 2 or 5 times a power of ten that cut the range into about nine parts.
TickSet choose_ticks(Range range, const UserTicks& user);

/// Writes the procedures `TicsX`, `DrawGridX` and `MakeGridX` and the minor ticks of the x axis.
/// An axis without ticks gets `TicsX` and `MakeGridX` that draw nothing.
void write_x_axis(DocumentWriter& out, const AxesStyle& axes, const Layout& layout);

/// The same for the y axis: `TicsY`, `DrawGridY`, `MakeGridY`.
void write_y_axis(DocumentWriter& out, const AxesStyle& axes, const Layout& layout);

/// Writes the calls of `MakeGridX` and `MakeGridY`, active for the axes whose grid is drawn at
/// `phase` (before or after the map) and commented out for the others.
void write_grid_calls(DocumentWriter& out, const AxesStyle& axes, GridTime phase);

}  // namespace quorix
