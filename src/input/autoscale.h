// Finding the x, y and z ranges from the data in a pass of its own.
#pragma once

#include <cstdint>

#include "config/config.h"
#include "formula/function_table.h"

namespace quorix {

/// The three ranges a run draws with.
struct DataRanges {
  Range x;
  Range y;
  Range z;
  std::uint64_t points = 0;  ///< How many points the pass read.
};

/// Reads the whole data file once with the map's column sources and returns the ranges: those
/// flagged in `config.autoscale` from the data's extremes, the others as configured (with
/// logarithmic z, both z ends made positive). Reports the extremes on the error stream; fails
/// when the data cannot be read twice or give no usable range.
DataRanges run_autoscale(const Config& config, FormulaRandom& random);

}  // namespace quorix
