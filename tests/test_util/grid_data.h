// Data for the tests to feed the program: grids of scans made from a size and a surface, and
// scans written from given points.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorix::test {

/// One point of a grid as its surface sees it.
struct GridPoint {
  int i = 0;     ///< Its place in a whole scan (a scan that lacks its first points starts later).
  int j = 0;     ///< Its scan.
  double x = 0;  ///< Where it lies.
  double y = 0;
  long n = 0;    ///< How many points come before it in the data.
};

/// Which end of a ragged scan lacks its points.
enum class ShortEnd { end, start, both };

/// Scans of unequal length, as a measurement that does not always cover the whole width: scan j
/// lacks `step * (7 j mod cycle)` points at its end, its start, or half of them at each.
struct Ragged {
  int cycle = 0;  ///< 0: every scan is whole.
  int step = 1;
  ShortEnd side = ShortEnd::end;
};

/// A grid of data: the note lines, then a line "x y z" a point, a blank line after each scan.
/// Point i of scan j lies at x = 10 i / (points - 1), y = 10 j / (scans - 1), so that x and y run
/// over 0..10, or with `step` at x = i step, y = j step.
struct GridData {
  int scans = 2;
  int points = 2;  ///< Of a whole scan.
  std::string notes = "note one\nnote two\n";  ///< What comes before the first scan.
  std::optional<double> step{};
  /// Scan j lies `x_wobble * sin(1.7 j)` to the right: the scans' points do not line up.
  double x_wobble = 0;
  Ragged ragged{};
  /// z of each point; a flat surface at 5 unless given.
  std::function<double(const GridPoint&)> z{};
  /// The z column's words, point by point in the order written, instead of `z`: data as people
  /// type them ("nan", "NaN", "inf" among them).
  std::vector<std::string> z_words{};
  /// Points (i, j) whose z is missing: `missing_word` stands in their z column.
  std::vector<std::array<int, 2>> missing{};
  std::string missing_word = "nan";
  std::string separator = " ";  ///< Between the columns.
  std::string xy_format = "%.6g";  ///< printf format of x and y.
  std::string z_format = "%.6g";   ///< printf format of z.
  /// After every this many scans, a scan of one point (the middle one of the scan before) that no
  /// strip can use: the run of strips ends there and a new one starts.
  int lone_point_every = 0;
  /// The data end after this many points, the last scan cut short there.
  std::optional<long> total_points{};
  /// Whether a blank line follows the last scan too, or the data end with its last point's line.
  bool blank_after_last_scan = true;
};

/// The text of `grid`.
std::string grid_data(const GridData& grid);

/// A point given as its three numbers.
using DataPoint = std::array<double, 3>;

/// The lines of a scan of the points given, "x y z" each, every number with 17 significant
/// digits so that it reads back as it was given. No blank line follows.
std::string point_lines(const std::vector<DataPoint>& points);

}  // namespace quorix::test
