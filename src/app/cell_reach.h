// The reach of the cells centred on the points, for autoscaled x and y ranges that hold them.
#pragma once

#include <optional>

#include "config/config.h"
#include "formula/function_table.h"
#include "input/scan_break.h"
#include "text/data_source.h"

namespace quorix {

/// How far the cells centred on the points reach in x and y.
struct CellReach {
  Range x;
  Range y;
};

/// Reads the data from `source` as the map reads them (from line `first_line`, scans ending as
/// `scan_break` says, in runs of strips) and returns how far their cells centred on the points
/// reach, or none when the data make no cell. The outer cells reach half a step beyond the
/// outermost points; only the first two and the last two scans of a run and the first and last
/// points of the scans can reach beyond the points, but every cell is looked at, so the reach is
/// that of the cells the map draws. Formula columns draw random() from a copy of `random`: the
/// map's draws stay as they are without this pass.
std::optional<CellReach> cell_reach(const Config& config, int first_line, const DataSource& source,
                                    FormulaRandom random, ScanBreak scan_break);

/// `ranges` widened where `config` autoscales x or y (and the map is drawn in cells centred on the
/// points) to hold the whole outer cells.
AxisRanges widen_for_cells(const Config& config, const AxisRanges& ranges, const CellReach& reach);

}  // namespace quorix
