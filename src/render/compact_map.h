// The compact form of the grid map: the ending that consecutive quadrangle lines share is
// defined once as a procedure and called.
#pragma once

#include "render/map.h"

namespace quorix {

/// Starts a compact map: no pending line, no procedure in use.
void start_compact();

/// Takes the next quadrangle with its gray value and writes what can be written.
void emit_compact(const Quadrangle& quadrangle, double gray);

/// Writes the quadrangle still held back, if any.
void finish_compact();

}  // namespace quorix
