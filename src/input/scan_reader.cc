// Reading the data file scan by scan into the point buffers.
#include "input/scan_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {

namespace {

constexpr std::size_t growth_step = 1024;

}  // namespace

ScanReader::ScanReader(const DataSelection& data, bool log_z, const AxisRanges& ranges,
                       TextReader& reader, FormulaRandom& random, ScanBreak scan_break)
    : data_(data),
      log_z_(log_z),
      ranges_(ranges),
      reader_(reader),
      // Where a value ends scans every point is read, and the scan reader thins them itself.
      points_(data.columns, scan_break == ScanBreak::blank_line ? data.take_nth_point : 1,
              random) {
  if (scan_break == ScanBreak::x || scan_break == ScanBreak::y)
    value_.emplace(scan_break == ScanBreak::x);
  try {
    resize_all(growth_step);
  } catch (const std::bad_alloc&) {
    fail("NOT ENOUGH MEMORY!\n");
  }
}

void ScanReader::resize_all(std::size_t capacity) {
  ScanBuffer& b = buffer_;
  for (auto* reals :
       {&b.previous_x, &b.previous_y, &b.previous_z, &b.current_x, &b.current_y, &b.current_z})
    reals->resize(capacity);
  b.previous_in_range.resize(capacity);
  b.current_in_range.resize(capacity);
  b.capacity = capacity;
}

// Replaces groups of `group` consecutive points by their means; the last group may be shorter.
std::size_t ScanReader::average_groups(std::size_t count, std::size_t group) {
  ScanBuffer& b = buffer_;
  std::size_t groups = 0;
  for (std::size_t first = 0; first < count; first += group) {
    const std::size_t size = std::min(group, count - first);
    double x = 0, y = 0, z = 0;
    for (std::size_t i = first; i < first + size; ++i) {
      x += b.current_x[i];
      y += b.current_y[i];
      z += b.current_z[i];
    }
    const double n = static_cast<double>(size);
    b.current_x[groups] = x / n;
    b.current_y[groups] = y / n;
    b.current_z[groups] = z / n;
    ++groups;
  }
  return groups;
}

bool ScanReader::skip_to_first_scan(int first_line) {
  TextReader& reader = reader_;
  const auto failed = [&] { return reader.fail(); };
  for (std::int64_t skip = first_line - reader.line_number; skip > 0; --skip) {
    reader.skip_line();
    if (failed()) return false;
  }
  if (value_) {
    for (int scan = 1; scan < data_.first_scan; ++scan) {
      std::size_t count = 0;
      if (!read_scan_by_value(count)) return false;
    }
    return true;
  }
  for (int scan = 1; scan < data_.first_scan; ++scan) {
    while (reader.at_line_end()) {
      reader.skip_line();
      if (failed()) return false;
    }
    while (!reader.at_line_end()) {
      reader.skip_line();
      if (failed()) return false;
    }
  }
  return true;
}

bool ScanReader::at_data_end() {
  if (holds_point()) return false;  // the next scan's first point is read already
  reader_.skip_comment_lines();
  return reader_.at_file_end();
}

bool ScanReader::read_scan(std::size_t& count) {
  ++scans_read_;
  const bool more = value_ ? read_scan_by_value(count) : read_scan_at_blank_lines(count);
  note_read(count);
  return more;
}

void ScanReader::note_read(std::size_t count) {
  if (count > longest_read_) longest_read_ = count;
  if (sample_x_.size() >= sample_limit) return;
  const std::size_t taken = std::min(count, sample_limit - sample_x_.size());
  sample_x_.insert(sample_x_.end(), buffer_.current_x.begin(),
                   buffer_.current_x.begin() + static_cast<std::ptrdiff_t>(taken));
  sample_y_.insert(sample_y_.end(), buffer_.current_y.begin(),
                   buffer_.current_y.begin() + static_cast<std::ptrdiff_t>(taken));
}

void ScanReader::store(std::size_t& count, double x, double y, double z) {
  ScanBuffer& b = buffer_;
  // A missing z (nan) stays missing.
  if (log_z_ && !std::isnan(z)) z = z > 0 ? std::log10(z) : -38;
  // The arrays of a long scan grow step by step (the vectors themselves grow geometrically, so
  // a scan of millions of points is not copied over and over).
  if (count == b.capacity) resize_all(b.capacity + growth_step);
  b.current_x[count] = x;
  b.current_y[count] = y;
  b.current_z[count] = z;
  ++count;
}

bool ScanReader::read_scan_by_value(std::size_t& count) {
  TextReader& reader = reader_;
  count = 0;
  // Points of this scan read, thinned out or not: thinning starts afresh with each scan.
  std::size_t read = 0;
  const std::size_t nth =
      data_.take_nth_point > 1 ? static_cast<std::size_t>(data_.take_nth_point) : 1;
  if (held_) {
    held_ = false;
    store(count, held_x_, held_y_, held_z_);
    read = 1;
  } else {
    while (reader.at_line_end()) reader.skip_line();
    value_->restart();
  }
  bool more = true;
  for (;;) {
    if (reader.at_line_end()) break;  // a blank line ends a scan here too
    if (reader.eof()) {
      more = false;
      break;
    }
    double x, y, z;
    if (points_.read(reader, x, y, z, true) != PointResult::point) {
      more = false;
      break;
    }
    if (value_->starts_scan(x, y)) {
      // The first point of the next scan: its line is read, so it waits for that scan.
      held_ = true;
      held_x_ = x;
      held_y_ = y;
      held_z_ = z;
      break;
    }
    if (read++ % nth == 0) store(count, x, y, z);
  }
  if (data_.average_points > 1)
    count = average_groups(count, static_cast<std::size_t>(data_.average_points));
  return more;
}

bool ScanReader::read_scan_at_blank_lines(std::size_t& count) {
  TextReader& reader = reader_;
  count = 0;
  points_.restart_thinning();
  while (reader.at_line_end()) reader.skip_line();

  bool more = true;
  for (;;) {
    if (reader.at_line_end()) break;
    if (reader.eof()) {
      more = false;
      break;
    }
    double x, y, z;
    const PointResult result = points_.read(reader, x, y, z, true);
    if (result == PointResult::scan_end) break;
    if (result == PointResult::file_end) {
      more = false;
      break;
    }
    store(count, x, y, z);
  }
  if (data_.average_points > 1)
    count = average_groups(count, static_cast<std::size_t>(data_.average_points));
  return more;
}

void ScanReader::mark_in_range(std::size_t count) {
  ScanBuffer& b = buffer_;
  const Range x = ranges_.x;
  const Range y = ranges_.y;
  // The loop stays lean: it sums the flags and finds the extremes of z; the points outside are
  // counted in a second pass over the rare scan that has any. (The arrays are taken into locals:
  // a store of a flag could otherwise change the vectors' pointers, as far as the compiler knows.)
  const double* const xs = b.current_x.data();
  const double* const ys = b.current_y.data();
  const double* const zs = b.current_z.data();
  unsigned char* const flags = b.current_in_range.data();
  std::size_t inside = 0;
  // nan is passed over by the comparisons.
  double z_min = std::numeric_limits<double>::infinity(), z_max = -z_min;
  for (std::size_t i = 0; i < count; ++i) {
    // Written so that a value that is not a number is out of range.
    const bool in = x.from <= xs[i] && xs[i] <= x.to && y.from <= ys[i] && ys[i] <= y.to;
    flags[i] = in;
    inside += in;
    z_min = zs[i] < z_min ? zs[i] : z_min;
    z_max = zs[i] > z_max ? zs[i] : z_max;
  }
  tally_.points += count;
  tally_.inside_xy += inside;
  tally_.scans_with_z += z_min <= z_max;  // both stay infinite when every z is missing
  if (inside < count) {
    // Only numbers count as outside: missing values and infinities no range could take in.
    for (std::size_t i = 0; i < count; ++i)
      tally_.outside_xy += !flags[i] && std::isfinite(xs[i]) && std::isfinite(ys[i]);
  }
  Range z = ranges_.z;  // as the z values are stored: logarithms with logarithmic z
  if (log_z_) z = {std::log10(z.from), std::log10(z.to)};
  if (z_min < z.from || z_max > z.to) {
    for (std::size_t i = 0; i < count; ++i)
      tally_.outside_z += (zs[i] < z.from || zs[i] > z.to) && std::isfinite(zs[i]);
  }
}

void ScanReader::make_current_previous() {
  ScanBuffer& b = buffer_;
  b.previous_x.swap(b.current_x);
  b.previous_y.swap(b.current_y);
  b.previous_z.swap(b.current_z);
  b.previous_in_range.swap(b.current_in_range);
}

}  // namespace quorix
