// Finding the x, y and z ranges from the data in a pass of its own.
#include "input/autoscale.h"

#include <cmath>
#include <string>

#include "input/point_reader.h"
#include "input/scan_break.h"
#include "text/data_source.h"
#include "text/text_reader.h"
#include "util/failure.h"
#include "util/number_format.h"

namespace quorix {
namespace {

/// The extremes start here; no ordinary value lies beyond them.
constexpr double start_value = 1e308;

/// A single extreme value beyond this (an overflowed or placeholder number) is passed over in
/// favour of the next one.
constexpr double outlier_limit = 9e307;

/// The two smallest and the two largest distinct values of one coordinate.
struct Extremes {
  double min1 = start_value;   ///< Smallest value.
  double min2 = start_value;   ///< Smallest value above `min1`.
  double max1 = -start_value;  ///< Largest value.
  double max2 = -start_value;  ///< Largest value below `max1`.

  /// Takes one value into account (a value that is not a number changes nothing).
  void add(double v) {
    if (v < min1) {
      min2 = min1;
      min1 = v;
    } else if (v < min2 && v > min1) {
      min2 = v;
    }
    if (v > max1) {
      max2 = max1;
      max1 = v;
    } else if (v > max2 && v < max1) {
      max2 = v;
    }
  }

  /// With fewer than two distinct values the missing second extremes take the first ones'
  /// places, so that min1 <= min2 <= max2 <= max1.
  void settle() {
    if (max2 < min2) max2 = min2;
    if (max1 < max2) max1 = max2;
  }
};

/// Where a coordinate comes from, as the report names it.
std::string source_name(const ColumnSource& source) {
  if (source.column > 0) return "Column " + std::to_string(source.column);
  if (source.column < 0 && source.formula) return source.formula->text();
  return "(null)";  // the constant 0 has no formula text
}

// Reports one coordinate's extremes and stores its range. A range is usable when its upper end is
// above its lower end and both come from ordinary values: an end still beyond the outlier limit
// is a start value (fewer than two distinct values, or no point at all) or a passed-over outlier.
// Such a range, or one too wide to subtract, cannot be mapped onto the page, so the run ends here
// with a message rather than drawing with it.
Range settle_range(char letter, const ColumnSource& source, const Extremes& e, Reporter& reporter) {
  reporter.account(source_name(source) + ":\t" + general_text(e.min1, 6) + '\t' +
                   general_text(e.min2, 6) + " ..\t" + general_text(e.max2, 6) + '\t' +
                   general_text(e.max1, 6) + '\n');
  const double from = e.min1 < -outlier_limit ? e.min2 : e.min1;
  const double to = e.max1 > outlier_limit ? e.max2 : e.max1;
  if (!(to > from) || from < -outlier_limit || to > outlier_limit || !std::isfinite(to - from))
    fail(std::string("Autoscale: the data give no usable range for ") + letter + '\n');
  return Range{from, to};
}

}  // namespace

DataRanges run_autoscale(const DataSelection& data, const Scales& scales, int first_line,
                         const DataSource& source, FormulaRandom& random, Reporter& reporter,
                         ScanBreak scan_break) {
  const AutoscaleFlags flags = scales.autoscale;
  const std::string& name = *data.input_file;
  // The map reads the data again after this pass; standard input and a command's output would
  // be gone by then and the map would come out empty. Refused before anything is read.
  if (!source.can_read_twice())
    fail("Autoscale cannot read " + name +
         ": data from standard input or a command cannot be read a second time for the map\n");
  reporter.account("Autoscale: reading from " + name + '\n');

  TextReader reader;
  reader.open(source);
  for (int line = 1; line < first_line; ++line) reader.skip_line();
  const bool by_value = scan_break == ScanBreak::x || scan_break == ScanBreak::y;
  PointReader points(data.columns, by_value ? 1 : data.take_nth_point, random);
  points.restart_thinning();

  Extremes x, y, z;
  std::uint64_t count = 0;
  const auto take = [&](double px, double py, double pz) {
    if (flags.x) x.add(px);
    if (flags.y) y.add(py);
    if (flags.z) z.add(pz);
    ++count;
  };
  if (by_value) {
    // Every point is read; thinning takes the first of each scan and every n-th after it.
    ScanValue value(scan_break == ScanBreak::x);
    const std::uint64_t nth =
        data.take_nth_point > 1 ? static_cast<std::uint64_t>(data.take_nth_point) : 1;
    std::uint64_t in_scan = 0;  // points of the scan read, thinned out or not
    for (;;) {
      if (reader.at_line_end()) {  // a blank line ends a scan
        reader.skip_line();
        value.restart();
        in_scan = 0;
        continue;
      }
      if (reader.eof()) break;
      double px = 0, py = 0, pz = 0;
      if (points.read(reader, px, py, pz, false) != PointResult::point) break;
      if (value.starts_scan(px, py)) in_scan = 0;
      if (in_scan++ % nth == 0) take(px, py, pz);
      if (reader.fail()) break;
    }
  } else {
    while (!reader.at_file_end()) {
      double px = 0, py = 0, pz = 0;
      const PointResult result = points.read(reader, px, py, pz, false);
      if (result != PointResult::point) break;
      // A last line without a line end fails the reader after its point was delivered; the
      // point still counts.
      take(px, py, pz);
      if (reader.fail()) break;
    }
  }
  reader.close();

  DataRanges ranges{scales.ranges.x, scales.ranges.y, scales.ranges.z, count};
  reporter.account("** Results of autoscaling (min and max): **\n");
  if (flags.x) {
    x.settle();
    ranges.x = settle_range('X', data.columns.x, x, reporter);
  }
  if (flags.y) {
    y.settle();
    ranges.y = settle_range('Y', data.columns.y, y, reporter);
  }
  if (flags.z) {
    z.settle();
    ranges.z = settle_range('Z', data.columns.z, z, reporter);
  }

  // With logarithmic z both ends must be positive: the lower end falls back to the smallest
  // value above the minimum (the start value when z was not read), the upper end to 1e35.
  if (scales.log_z) {
    Range& range = ranges.z;
    if (!(range.from > 0)) {
      range.from = z.min2;
      if (!(range.from > 0)) range.from = 1e-35;
    }
    if (!(range.to > 0)) range.to = 1e35;
    if (range.to < range.from) range.to *= 10;
  }
  return ranges;
}

}  // namespace quorix
