// The previous and the current scan of the data file, and the reading of one scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/config.h"
#include "input/point_reader.h"

namespace quorix {

class TextReader;

/// Points of two scans in parallel arrays. Only the first `count` entries of a scan are
/// meaningful; the caller keeps the counts.
struct ScanBuffer {
  std::size_t capacity = 0;  ///< Points each array holds; grows in steps of 1024.
  std::vector<double> previous_x, previous_y, previous_z;
  std::vector<unsigned char> previous_in_range;  ///< Inside the x and y ranges.
  std::vector<double> current_x, current_y, current_z;
  std::vector<unsigned char> current_in_range;
};

/// What the in-range marking saw over a run.
struct RangeTally {
  std::uint64_t points = 0;      ///< Points marked.
  std::uint64_t outside_xy = 0;  ///< Of them, points with finite x and y outside the x/y ranges.
  std::uint64_t outside_z = 0;   ///< Of them, points with a finite z outside the z range.
};

/// Reads the data scan by scan for the map, from a reader positioned by the caller.
class ScanReader {
 public:
  /// Reads what `data` selects, z as logarithms with `log_z`, and marks the points inside
  /// `ranges`. `data`, `reader` and `random` must outlive it. Fails with "NOT ENOUGH MEMORY!" when
  /// the first arrays cannot be had.
  ScanReader(const DataSelection& data, bool log_z, const AxisRanges& ranges, TextReader& reader,
             FormulaRandom& random);

  /// Moves the reader to line `first_line` (where the run found the data to begin) and past
  /// `first_scan` - 1 scans. False when the data ended before that.
  bool skip_to_first_scan(int first_line);

  /// Passes over blank and comment lines; true when the data end after them.
  bool at_data_end();

  /// Reads the next scan into the current arrays; `count` gets its number of points. True when
  /// more data follow, false when the data ended (possibly together with points of this scan).
  /// Throws std::bad_alloc when a long scan finds no memory.
  bool read_scan(std::size_t& count);

  /// Sets the current in-range flags of the first `count` points, and counts them into the
  /// tally.
  void mark_in_range(std::size_t count);

  /// Makes the current scan the previous one (its arrays trade places with the previous ones);
  /// the next scan is read into the arrays the previous scan leaves.
  void make_current_previous();

  /// Takes a scan of `count` points into the largest count of the map.
  void note_scan_length(std::size_t count) {
    if (count > max_scan_points_) max_scan_points_ = count;
  }

  const ScanBuffer& buffer() const { return buffer_; }
  /// Scan reads started.
  std::uint64_t scans_read() const { return scans_read_; }
  /// Largest point count of a scan in the map.
  std::uint64_t max_scan_points() const { return max_scan_points_; }
  /// The points marked so far and those of them outside the ranges.
  const RangeTally& range_tally() const { return tally_; }

 private:
  void resize_all(std::size_t capacity);
  std::size_t average_groups(std::size_t count, std::size_t group);

  const DataSelection& data_;
  bool log_z_;
  AxisRanges ranges_;
  TextReader& reader_;
  PointReader points_;
  ScanBuffer buffer_;
  std::uint64_t scans_read_ = 0;
  std::uint64_t max_scan_points_ = 0;
  RangeTally tally_;
};

}  // namespace quorix
