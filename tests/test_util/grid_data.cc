// Data for the tests to feed the program.
#include "test_util/grid_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/number_format.h"

namespace quorix::test {

namespace {

std::string formatted(const std::string& format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

// The points of scan j that the data hold: [first, end).
std::array<int, 2> span_of(const GridData& grid, int j) {
  // For example, with cycle 3, step 2 and scan j 1, 7 mod 3 is 1, so lost is 2. End gives [0,
  // points-2], start gives [2, points], and both gives [1, points-1]. With an odd lost, both drops
  // one point fewer.
  const Ragged& r = grid.ragged;
  const int lost = r.cycle > 0 ? r.step * ((j * 7) % r.cycle) : 0;
  switch (r.side) {
    case ShortEnd::start: return {lost, grid.points};
    case ShortEnd::both: return {lost / 2, grid.points - lost / 2};
    case ShortEnd::end: break;
  }
  return {0, grid.points - lost};
}

// n counts the points written before this one, and z_words is indexed by it.
GridPoint point_at(const GridData& grid, int i, int j, long n) {
  GridPoint p{i, j, 0, 0, n};
  // The same expressions the scattered generators used, so that the numbers stay bit for bit.
  p.x = grid.step ? i * *grid.step : 10.0 * i / (grid.points - 1);
  if (grid.x_wobble != 0) p.x += grid.x_wobble * std::sin(j * 1.7);
  // With one scan and no step, y is 0, which avoids dividing by zero.
  p.y = grid.step ? j * *grid.step : grid.scans > 1 ? 10.0 * j / (grid.scans - 1) : 0;
  return p;
}

std::string line_of(const GridData& grid, const GridPoint& p) {
  std::string z;
  // z_words wins over missing and z. .at throws when the data hold more points than words.
  if (!grid.z_words.empty())
    z = grid.z_words.at(static_cast<std::size_t>(p.n));
  else if (std::find(grid.missing.begin(), grid.missing.end(), std::array<int, 2>{p.i, p.j}) !=
           grid.missing.end())
    z = grid.missing_word;
  else
    z = formatted(grid.z_format, grid.z ? grid.z(p) : 5.0);
  return formatted(grid.xy_format, p.x) + grid.separator + formatted(grid.xy_format, p.y) +
         grid.separator + z + '\n';
}

}  // namespace

std::string grid_data(const GridData& grid) {
  std::string text = grid.notes;
  long n = 0;
  // total_points stops both loops, and the scan in progress still gets its blank line.
  const auto ended = [&] { return grid.total_points && n >= *grid.total_points; };
  for (int j = 0; j < grid.scans && !ended(); ++j) {
    const auto [first, end] = span_of(grid, j);
    for (int i = first; i < end && !ended(); ++i) text += line_of(grid, point_at(grid, i, j, n++));
    text += '\n';
    // For example, lone_point_every 3 adds a one-point scan after scans 2, 5 and 8, where j % 3 ==
    // 2. It uses the middle i and takes the next n.
    if (grid.lone_point_every > 0 && j % grid.lone_point_every == grid.lone_point_every - 1)
      text += line_of(grid, point_at(grid, grid.points / 2, j, n++)) + '\n';
  }
  // Only one newline is removed, leaving the last line's own.
  if (!grid.blank_after_last_scan && text.ends_with("\n\n")) text.pop_back();
  return text;
}

std::string point_lines(const std::vector<DataPoint>& points) {
  std::string text;
  for (const DataPoint& point : points)
    text += general_text(point[0], 17) + " " + general_text(point[1], 17) + " " +
            general_text(point[2], 17) + "\n";
  return text;
}

}  // namespace quorix::test
