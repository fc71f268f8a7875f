// Pairing the scans of the data for the map.
#include "input/scan_pairs.h"

#include <utility>

namespace quorix {

ScanPairs::ScanPairs(ScanReader& scans, std::function<bool()> stop_here)
    : scans_(scans), stop_here_(std::move(stop_here)) {}

ScanStep ScanPairs::next() {
  for (;;) {
    if (state_ == State::ended) return ScanStep::end;
    std::size_t count = 0;
    if (state_ == State::run_start) {
      // A run of strips starts with a scan of at least two points.
      bool more = true;
      do {
        more = scans_.read_scan(count);
      } while (more && count < 2);
      if (!more) {
        // A first scan that ends the data has nothing to pair with and is not drawn, but it was
        // read: the report counts its points as it counts those of a scan a blank line ends.
        if (count >= 2) {
          scans_.note_scan_length(count);
          scans_.mark_in_range(count);
        }
        state_ = State::ended;
        return ScanStep::end;
      }
      scans_.note_scan_length(count);
      scans_.mark_in_range(count);
      current_count_ = count;
      have_previous_ = false;
      state_ = State::in_run;
      return ScanStep::first;
    }
    if (scans_.at_data_end() || stop_here_()) {
      state_ = State::ended;
      return have_previous_ ? ScanStep::stop : ScanStep::end;
    }
    scans_.make_current_previous();
    previous_count_ = current_count_;
    have_previous_ = true;
    const bool more = scans_.read_scan(count);
    if (count <= 1) {
      // A scan too short to pair ends the run; the data's end ends everything.
      state_ = more ? State::run_start : State::ended;
      continue;
    }
    scans_.mark_in_range(count);
    scans_.note_scan_length(count);
    current_count_ = count;
    return ScanStep::strip;
  }
}

ScanView ScanPairs::previous() const {
  const ScanBuffer& b = scans_.buffer();
  return {b.previous_x.data(), b.previous_y.data(), b.previous_z.data(), b.previous_in_range.data(),
          previous_count_};
}

ScanView ScanPairs::current() const {
  const ScanBuffer& b = scans_.buffer();
  return {b.current_x.data(), b.current_y.data(), b.current_z.data(), b.current_in_range.data(),
          current_count_};
}

}  // namespace quorix
