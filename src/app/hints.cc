// The hints' texts.
#include "app/hints.h"

#include <algorithm>

#include "input/point_reader.h"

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

}  // namespace quorix
