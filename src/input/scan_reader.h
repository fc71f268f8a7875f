// The previous and the current scan of the data file, and the reading of one scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorix {

/// Points of two scans in parallel arrays. Only the first `count` entries of a scan are
/// meaningful; the caller keeps the counts.
struct ScanBuffer {
  std::size_t capacity = 0;  ///< Points each array holds; grows in steps of 1024.
  std::vector<double> previous_x, previous_y, previous_z;
  std::vector<unsigned char> previous_in_range;  ///< Inside rangeX and rangeY.
  std::vector<double> current_x, current_y, current_z;
  std::vector<unsigned char> current_in_range;
  std::uint64_t scans_read = 0;       ///< Scan reads started.
  std::uint64_t max_scan_points = 0;  ///< Largest point count of a scan in the map.
};

/// The one instance.
extern ScanBuffer scan_buffer;

/// Creates the arrays with room for 1024 points each.
void allocate_buffers();

/// Opens the reader on the data file for the map.
void open_data();

/// Moves the reader to line `from_line` and past `from_scan` - 1 scans. False when the data
/// ended before that.
bool skip_to_first_scan();

/// Reads the next scan into the current arrays; `count` gets its number of points. True when
/// more data follow, false when the data ended (possibly together with points of this scan).
bool read_scan(std::size_t& count);

/// Sets the current in-range flags of the first `count` points.
void mark_in_range(std::size_t count);

/// Copies `count` current coordinates and z values into the previous arrays.
void copy_current_to_previous(std::size_t count);

/// Copies `count` current in-range flags into the previous ones.
void copy_current_flags_to_previous(std::size_t count);

}  // namespace quorix
