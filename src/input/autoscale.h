// Finding the x, y and z ranges from the data in a pass of its own.
#pragma once

#include <cstdint>

#include "config/config.h"
#include "formula/function_table.h"
#include "text/data_source.h"
#include "util/reporter.h"

namespace quorix {

/// The three ranges a run draws with.
struct DataRanges {
  Range x;
  Range y;
  Range z;
  std::uint64_t points = 0;  ///< How many points the pass read.
};

/// Reads the whole data once from `source` (the data named by `data.input_file`, or their copy)
/// with the map's column sources, from line `first_line` on, and returns the ranges: those
/// flagged in `scales.autoscale` from the data's extremes, the others as configured (with
/// logarithmic z, both z ends made positive). Reports the extremes to `reporter`; fails when the
/// source cannot be read a second time (for the map) or the data give no usable range. The points
/// are those the map reads: where `scan_break` (blank_line, x or y) lets a value end scans,
/// thinning starts afresh with each scan as it does in the map.
DataRanges run_autoscale(const DataSelection& data, const Scales& scales, int first_line,
                         const DataSource& source, FormulaRandom& random, Reporter& reporter,
                         ScanBreak scan_break = ScanBreak::blank_line);

}  // namespace quorix
