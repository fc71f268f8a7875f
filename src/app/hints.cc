// The hints' texts.
#include "app/hints.h"

#include <algorithm>

#include "input/point_reader.h"
#include "input/scan_break.h"

namespace quorix {

std::string notes_hint(const DataSelection& data, std::string_view first, std::string_view second) {
  const int columns = data.columns.columns_to_read;
  if (!reads_as_data(first, columns) || !reads_as_data(second, columns)) return {};
  // The thinning stays as given: the third number of -r is the take-every-n-th-point value (a
  // negative one averages).
  const int nth = data.average_points > 1 ? -data.average_points : std::max(data.take_nth_point, 1);
  return "hint: lines 1 and 2 look like data but are shown as notes; -N n -r 1 " +
         std::to_string(data.first_scan) + ' ' + std::to_string(nth) + " reads them as data\n";
}

std::string range_hint(const RangeTally& tally, AutoscaleFlags autoscaled) {
  const std::uint64_t xy = autoscaled.x && autoscaled.y ? 0 : tally.outside_xy;
  const std::uint64_t z = autoscaled.z ? 0 : tally.outside_z;
  if (xy == 0 && z == 0) return {};
  // "37 of 400 points lie ...", "1 of 400 points lies ...": the count's own noun follows it only
  // in the second part.
  const auto verb = [](std::uint64_t n) { return n == 1 ? " lies" : " lie"; };
  std::string text = "hint: ";
  if (xy > 0) {
    text += std::to_string(xy) + " of " + std::to_string(tally.points) + " points" + verb(xy) +
            " outside the x/y ranges";
    if (z > 0) text += ", " + std::to_string(z) + (z == 1 ? " z value" : " z values");
  } else {
    text += std::to_string(z) + " of " + std::to_string(tally.points) + " z values" + verb(z);
  }
  if (z > 0) text += " outside the z range";
  return text + "; -a xyz fits the ranges to the data\n";
}

namespace {

// The word for the value a scan holds with `scan_break` x or y.
std::string value_name(ScanBreak scan_break, const ColumnSpec& columns) {
  const bool by_x = scan_break == ScanBreak::x;
  return scan_value_name(by_x ? 'x' : 'y', by_x ? columns.x : columns.y);
}

// "; --scans y breaks scans where column 2 changes" when a coordinate other than the one in use
// holds in runs along the points read; with `must_change` only when it also changes among them
// (the points are all the data: a value that never changes would break nothing).
std::string scans_advice(const MapReading& reading, const ColumnSpec& columns, bool must_change) {
  const ScanBreak in_runs = coordinate_in_runs(reading.x, reading.y);
  if (in_runs == ScanBreak::blank_line || in_runs == reading.scan_break) return {};
  const bool by_x = in_runs == ScanBreak::x;
  if (must_change && value_changes(by_x ? reading.x : reading.y) == 0) return {};
  return std::string("; --scans ") + (by_x ? "x" : "y") + " breaks scans where " +
         value_name(in_runs, columns) + " changes";
}

}  // namespace

MapReading map_reading(const ScanReader& scans, std::uint64_t strips, ScanBreak scan_break,
                       bool missing_drawn) {
  MapReading reading{.scans = scans.scans_read(),
                     .longest_scan = scans.longest_scan_read(),
                     .strips = strips,
                     .tally = scans.range_tally(),
                     .scan_break = scan_break,
                     .missing_drawn = missing_drawn,
                     .x = scans.sample_x(),
                     .y = scans.sample_y()};
  if (reading.scans == 1) {
    // The one scan is still in the current arrays, all of it.
    const ScanBuffer& b = scans.buffer();
    const std::size_t count = static_cast<std::size_t>(reading.longest_scan);
    reading.x = {b.current_x.data(), count};
    reading.y = {b.current_y.data(), count};
  }
  return reading;
}

std::string empty_map_hint(const MapReading& reading, const DataSelection& data,
                           AutoscaleFlags autoscaled) {
  const std::string no_cell = "hint: no cell drawn: ";
  if (reading.strips == 0) {
    if (reading.longest_scan == 0) return no_cell + "no data point was read\n";
    if (reading.scans == 1 && reading.longest_scan == 1)
      return no_cell + "the data hold a single point\n";
    if (reading.scans == 1) {
      const std::string why = reading.scan_break == ScanBreak::blank_line
                                  ? "no blank line between scans"
                                  : value_name(reading.scan_break, data.columns) +
                                        " holds one value";
      return no_cell + "the data hold one scan of " + std::to_string(reading.longest_scan) +
             " points (" + why + ")" + scans_advice(reading, data.columns, true) + "\n";
    }
    if (reading.longest_scan == 1) {
      // Where blank lines end the scans of one point, no value would join them.
      const std::string advice = reading.scan_break == ScanBreak::blank_line
                                     ? ""
                                     : scans_advice(reading, data.columns, false);
      return no_cell + "each of the " + std::to_string(reading.scans) +
             " scans holds a single point" + advice + "\n";
    }
    return no_cell + "no two neighbouring scans hold two points or more\n";
  }
  if (reading.tally.inside_xy == 0) {
    const std::string advice =
        autoscaled.x && autoscaled.y ? "" : "; -a xyz fits the ranges to the data";
    return no_cell + "none of the " + std::to_string(reading.tally.points) +
           " points lies inside the x/y ranges" + advice + "\n";
  }
  if (reading.tally.scans_with_z == 0 && !reading.missing_drawn)
    return no_cell + "every z value is missing; --missing-color C draws their cells\n";
  return {};
}

}  // namespace quorix
