// The slopes of the data for relief shading: a pass over the data before the map, since the map
// draws each strip as it arrives and cannot wait for the typical slope of all of them.
#pragma once

#include <optional>

#include "config/config.h"
#include "formula/function_table.h"
#include "input/scan_break.h"
#include "render/relief_shading.h"
#include "text/data_source.h"

namespace quorix {

/// Reads the data from `source` as the map reads them (from line `first_line`, scans ending as
/// `scan_break` says, x and y in range as `ranges` has them, in runs of strips) and sums the
/// squared gradients that the map's relief shading lights: those of the quadrangles between the
/// points, or with cells centred on the points or smooth shading those at the points, of every
/// cell with a z and some corner in range. Formula columns draw random() from a copy of `random`:
/// the map's draws stay as they are without this pass.
SlopeSums relief_slopes(const Config& config, int first_line, const DataSource& source,
                        const AxisRanges& ranges, FormulaRandom random, ScanBreak scan_break);

}  // namespace quorix
