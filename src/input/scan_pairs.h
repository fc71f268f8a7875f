// The scans of the data as the map pairs them: the first scan of a run of strips, then each scan
// with the one before it, until the data end, a scan too short to pair starts a new run, or the
// person at the console stops the map.
#pragma once

#include <cstddef>
#include <functional>

#include "input/scan_reader.h"
#include "util/scan_view.h"

namespace quorix {

/// What `ScanPairs::next` found.
enum class ScanStep {
  first,  ///< A run of strips begins: `current` is its first scan (of at least two points).
  strip,  ///< `previous` and `current` are two consecutive scans of a run.
  stop,   ///< Stopped after the strips of a run: `previous` and `current` are its last two scans.
  end,    ///< Nothing more: the data ended, or the map stopped before a run had a strip.
};

/// Pairs the scans that a `ScanReader` reads. A run of strips starts with a scan of at least two
/// points; a scan of one point or none ends it, and the next run starts after it. Before each
/// scan after a run's first, the pairs end when only blank and comment lines remain, and else
/// `stop_here` is asked whether to go on (it answers true at the end of the data, and when the
/// person at the console asks to stop).
class ScanPairs {
 public:
  /// `scans` must outlive it.
  ScanPairs(ScanReader& scans, std::function<bool()> stop_here);

  /// Reads on to the next step. Throws std::bad_alloc when a long scan finds no memory.
  ScanStep next();

  ScanView previous() const;
  ScanView current() const;

 private:
  enum class State { run_start, in_run, ended };

  ScanReader& scans_;
  std::function<bool()> stop_here_;
  State state_ = State::run_start;
  bool have_previous_ = false;  ///< The run has paired a scan with the one before it.
  std::size_t previous_count_ = 0;
  std::size_t current_count_ = 0;
};

}  // namespace quorix
