// The progress line of a long map: one line on a terminal, rewritten in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorix {

/// The text of the progress line: the share of the data read when its size is known, else the
/// megabytes read; the scans drawn; the reading speed.
std::string progress_text(std::optional<std::uint64_t> total_bytes, std::uint64_t bytes_read,
                          std::uint64_t scans, double seconds);

/// Shows `progress_text` on the error stream while a map takes long: nothing during its first
/// second, then a new text at most five times a second, each over the one before. Disabled, it
/// writes nothing at all.
class ProgressLine {
 public:
  /// `start_ticks`: the clock (hundredths of a second) when the map started.
  ProgressLine(bool enabled, std::optional<std::uint64_t> total_bytes, long long start_ticks);

  /// Takes the state at `now_ticks`; writes the line when it is due.
  void update(long long now_ticks, std::uint64_t bytes_read, std::uint64_t scans);

  /// Removes the line, if one was written, so the next report starts on a clean line.
  void erase();

 private:
  bool enabled_;
  std::optional<std::uint64_t> total_bytes_;
  long long start_ticks_;
  long long next_ticks_;
  bool shown_ = false;
};

}  // namespace quorix
