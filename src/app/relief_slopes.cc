// The slopes of the data for relief shading: a pass with the map's own scans and gradients.
#include "app/relief_slopes.h"

#include <cmath>

#include "input/scan_pairs.h"
#include "input/scan_reader.h"
#include "render/map.h"
#include "render/point_cells.h"
#include "text/text_reader.h"

namespace quorix {

SlopeSums relief_slopes(const Config& config, int first_line, const DataSource& source,
                        const AxisRanges& ranges, FormulaRandom random, ScanBreak scan_break) {
  TextReader reader;
  reader.open(source);
  ScanReader scans(config.data, config.scales.log_z, ranges, reader, random, scan_break);
  SlopeSums sums;
  // Without a first scan at or after first_line, the sums are returned empty.
  if (!scans.skip_to_first_scan(first_line)) return sums;
  // The pairs end when no point is held over for the next scan and the reader is at the end of the
  // file; this pass has no console, so no key can stop it.
  ScanPairs pairs(scans, [&] { return !scans.holds_point() && reader.at_file_end(); });

  const MapStyle& map = config.map;
  const ScanAlignment alignment = map.alignment;
  // The forms that colour the points themselves light them by the gradients at the points.
  const bool at_points = map.shading == Shading::smooth || map.cells == CellPlacement::points;
  // Gradients at points need the neighbouring scans on both sides, so scans are held and passed to
  // take_points with their neighbours, which may be absent.
  CellScans held;
  const auto take_points = [&](const ScanView* before, const ScanView& scan,
                               const ScanView* after) {
    for (std::size_t i = 0; i < scan.count; ++i) {
      // Points out of range or with a NaN z add nothing.
      if (!scan.in_range[i] || std::isnan(scan.z[i])) continue;
      if (const std::optional<Gradient> g = point_gradient(before, scan, after, i, alignment))
        sums.add(*g);
    }
    return true;
  };
  const auto take_cells = [&](const ScanView& prev, const ScanView& cur) {
    std::size_t i, j;
    // align_scans sets the starting indices i and j in the two scans by the map's alignment.
    align_scans(alignment, prev.count, cur.count, i, j);
    for (; i + 1 < prev.count && j + 1 < cur.count; ++i, ++j) {
      // A cell is skipped only when all four corners are out of range; one corner in range is
      // enough to count it.
      if (!prev.in_range[i] && !prev.in_range[i + 1] && !cur.in_range[j] && !cur.in_range[j + 1])
        continue;
      if (const std::optional<Gradient> g = cell_gradient(prev, i, cur, j)) sums.add(*g);
    }
  };
  for (;;) {
    const ScanStep step = pairs.next();
    if (step == ScanStep::end || step == ScanStep::stop) break;
    if (!at_points) {
      if (step == ScanStep::strip) take_cells(pairs.previous(), pairs.current());
    } else if (step == ScanStep::first) {
      // A new run begins: the scans held from the run before are handed to take_points first, so
      // their last scan is still counted.
      held.last(take_points);
      held.start_run(pairs.current());
    } else {
      held.strip(pairs.previous(), pairs.current(), take_points);
    }
  }
  // The final run's held scans are taken once the data end.
  if (at_points) held.last(take_points);
  reader.close();
  return sums;
}

}  // namespace quorix
