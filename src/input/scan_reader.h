// The previous and the current scan of the data file, and the reading of one scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "config/config.h"
#include "input/point_reader.h"
#include "input/scan_break.h"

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
  std::uint64_t inside_xy = 0;   ///< Of them, points inside the x/y ranges.
  std::uint64_t scans_with_z = 0;  ///< Scans marked that have a z value that is not missing.
};

/// Reads the data scan by scan for the map, from a reader positioned by the caller.
class ScanReader {
 public:
  /// Reads what `data` selects, z as logarithms with `log_z`, and marks the points inside
  /// `ranges`; scans break at blank lines, and with `scan_break` x or y also where that
  /// coordinate changes (the point that starts the next scan is held over for it, and thinning
  /// starts afresh in each scan). `data`, `reader` and `random` must outlive it. Fails with "NOT
  /// ENOUGH MEMORY!" when the first arrays cannot be had.
  ScanReader(const DataSelection& data, bool log_z, const AxisRanges& ranges, TextReader& reader,
             FormulaRandom& random, ScanBreak scan_break = ScanBreak::blank_line);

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
  /// Points in the longest scan read, paired or not.
  std::uint64_t longest_scan_read() const { return longest_read_; }
  /// The first points read (at most `sample_limit`, scan after scan, as stored), for telling
  /// which coordinate holds in runs when the map drew nothing.
  std::span<const double> sample_x() const { return sample_x_; }
  std::span<const double> sample_y() const { return sample_y_; }
  static constexpr std::size_t sample_limit = 1024;
  /// Whether the first point of the next scan has been read (and is held over for it): the data
  /// have not ended even when the reader has.
  bool holds_point() const { return held_; }

 private:
  void resize_all(std::size_t capacity);
  std::size_t average_groups(std::size_t count, std::size_t group);
  /// `read_scan` for scans that end at blank lines only, and for those that end where a value
  /// changes.
  bool read_scan_at_blank_lines(std::size_t& count);
  bool read_scan_by_value(std::size_t& count);
  /// Stores a point as the `count`-th of the current scan and counts it.
  void store(std::size_t& count, double x, double y, double z);
  /// Takes the scan just read into the longest scan and the sample.
  void note_read(std::size_t count);

  const DataSelection& data_;
  bool log_z_;
  AxisRanges ranges_;
  TextReader& reader_;
  PointReader points_;
  ScanBuffer buffer_;
  std::uint64_t scans_read_ = 0;
  std::uint64_t max_scan_points_ = 0;
  RangeTally tally_;
  std::optional<ScanValue> value_;  ///< Present when scans also end where a value changes.
  bool held_ = false;               ///< The held-over first point of the next scan:
  double held_x_ = 0, held_y_ = 0, held_z_ = 0;
  std::uint64_t longest_read_ = 0;
  std::vector<double> sample_x_, sample_y_;
};

}  // namespace quorix
