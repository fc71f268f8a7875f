// Reading the data file scan by scan into the point buffers.
#include "input/scan_reader.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>

#include "config/config.h"
#include "config/column_sources.h"
#include "input/point_reader.h"
#include "render/page_end.h"
#include "render/document_writer.h"
#include "input/text_reader.h"
#include "platform/console.h"

namespace quorix {

ScanBuffer scan_buffer;

namespace {

constexpr std::size_t growth_step = 1024;

void resize_all(std::size_t capacity) {
  ScanBuffer& b = scan_buffer;
  for (auto* reals :
       {&b.previous_x, &b.previous_y, &b.previous_z, &b.current_x, &b.current_y, &b.current_z})
    reals->resize(capacity);
  b.previous_in_range.resize(capacity);
  b.current_in_range.resize(capacity);
  b.capacity = capacity;
}

// The arrays of a long scan grow step by step (the vectors themselves grow geometrically, so a
// scan of millions of points is not copied over and over).
void grow() {
  try {
    resize_all(scan_buffer.capacity + growth_step);
  } catch (const std::bad_alloc&) {
    std::cerr << "Not enough memory, sorry.\n";
    close_map();
    exit_program(1);
  }
}

// Replaces groups of `group` consecutive points by their means; the last group may be shorter.
std::size_t average_groups(std::size_t count, std::size_t group) {
  ScanBuffer& b = scan_buffer;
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

}  // namespace

void allocate_buffers() {
  try {
    resize_all(growth_step);
  } catch (const std::bad_alloc&) {
    report_out_of_memory();
  }
}

void open_data() { setup_reader.open(*settings.input_data_file); }

bool skip_to_first_scan() {
  SetupReader& reader = setup_reader;
  if (reader.at_file_end()) return false;
  const auto& output = settings.output_ps_file;
  if (output && !output->empty() && (*output)[0] == '|') ps_out.flush();
  const auto failed = [&] { return reader.fail(); };
  for (std::int64_t skip = settings.from_line - reader.line_number; skip > 0; --skip) {
    reader.skip_line();
    if (failed()) return false;
  }
  for (int scan = 1; scan < settings.from_scan; ++scan) {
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

bool read_scan(std::size_t& count) {
  SetupReader& reader = setup_reader;
  ScanBuffer& b = scan_buffer;
  ++b.scans_read;
  count = 0;
  column_spec.point_countdown = 1;
  while (reader.at_line_end()) reader.skip_line();

  bool more = true;
  for (;;) {
    if (reader.at_line_end()) break;
    if (reader.eof()) {
      more = false;
      break;
    }
    double x, y, z;
    const PointResult result = read_point(x, y, z, reader, true);
    if (result == PointResult::scan_end) break;
    if (result == PointResult::file_end) {
      more = false;
      break;
    }
    if (settings.logZ != 0) z = z > 0 ? std::log10(z) : -38;
    if (count == b.capacity) grow();
    b.current_x[count] = x;
    b.current_y[count] = y;
    b.current_z[count] = z;
    ++count;
  }
  if (settings.average_points > 1)
    count = average_groups(count, static_cast<std::size_t>(settings.average_points));
  return more;
}

void mark_in_range(std::size_t count) {
  ScanBuffer& b = scan_buffer;
  const Range x = settings.rangeX;
  const Range y = settings.rangeY;
  for (std::size_t i = 0; i < count; ++i) {
    // Written so that a value that is not a number is out of range.
    b.current_in_range[i] = x.from <= b.current_x[i] && b.current_x[i] <= x.to &&
                            y.from <= b.current_y[i] && b.current_y[i] <= y.to;
  }
}

void copy_current_to_previous(std::size_t count) {
  ScanBuffer& b = scan_buffer;
  std::copy_n(b.current_x.begin(), count, b.previous_x.begin());
  std::copy_n(b.current_y.begin(), count, b.previous_y.begin());
  std::copy_n(b.current_z.begin(), count, b.previous_z.begin());
}

void copy_current_flags_to_previous(std::size_t count) {
  ScanBuffer& b = scan_buffer;
  std::copy_n(b.current_in_range.begin(), count, b.previous_in_range.begin());
}

}  // namespace quorix
