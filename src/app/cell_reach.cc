// The reach of the cells centred on the points: a pass over the data with the map's own scans.
#include "app/cell_reach.h"

#include <algorithm>
#include <cmath>

#include "input/scan_pairs.h"
#include "input/scan_reader.h"
#include "render/point_cells.h"
#include "text/text_reader.h"

namespace quorix {

std::optional<CellReach> cell_reach(const Config& config, int first_line, const DataSource& source,
                                    FormulaRandom random, ScanBreak scan_break) {
  TextReader reader;
  reader.open(source);
  ScanReader scans(config.data, config.scales.log_z, config.scales.ranges, reader, random,
                   scan_break);
  // Data without a first scan to skip to make no cell, so there is no reach.
  if (!scans.skip_to_first_scan(first_line)) return std::nullopt;
  // The pairs end once no point is held and the reader has reached the end of the file.
  ScanPairs pairs(scans, [&] { return !scans.holds_point() && reader.at_file_end(); });

  CellScans held;
  CellGeometry geometry;
  const ScanAlignment alignment = config.map.alignment;
  // The bounds start empty (from above to), so the first finite corner sets both ends; if no
  // corner is finite, the check before the return gives none.
  double x_from = HUGE_VAL, x_to = -HUGE_VAL, y_from = HUGE_VAL, y_to = -HUGE_VAL;
  const auto take = [&](const ScanView* before, const ScanView& scan, const ScanView* after) {
    // A scan the geometry cannot place adds no corners, and take reports false.
    if (!geometry.place(before, scan, after, alignment)) return false;
    for (std::size_t i = 0; i < scan.count; ++i) {
      const CellCorners c = geometry.corners(i);
      for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(c.x[k]) || !std::isfinite(c.y[k])) continue;
        x_from = std::min(x_from, c.x[k]);
        x_to = std::max(x_to, c.x[k]);
        y_from = std::min(y_from, c.y[k]);
        y_to = std::max(y_to, c.y[k]);
      }
    }
    return true;
  };
  for (;;) {
    const ScanStep step = pairs.next();
    if (step == ScanStep::end || step == ScanStep::stop) break;
    if (step == ScanStep::first) {
      // A first scan begins a new run, so the held scans of the run before are finished before it
      // starts.
      held.last(take);
      held.start_run(pairs.current());
    } else {
      held.strip(pairs.previous(), pairs.current(), take);
    }
  }
  // The scans still held from the last run are finished here.
  held.last(take);
  reader.close();
  if (!(x_from <= x_to && y_from <= y_to)) return std::nullopt;
  return CellReach{{x_from, x_to}, {y_from, y_to}};
}

// Each end only moves outward: an x range of 0 to 10 with a reach of -0.5 to 10.5 becomes -0.5 to
// 10.5, and a range of -1 to 10 keeps -1.
AxisRanges widen_for_cells(const Config& config, const AxisRanges& ranges, const CellReach& reach) {
  AxisRanges widened = ranges;
  if (config.scales.autoscale.x) {
    widened.x.from = std::min(ranges.x.from, reach.x.from);
    widened.x.to = std::max(ranges.x.to, reach.x.to);
  }
  if (config.scales.autoscale.y) {
    widened.y.from = std::min(ranges.y.from, reach.y.from);
    widened.y.to = std::max(ranges.y.to, reach.y.to);
  }
  return widened;
}

}  // namespace quorix
