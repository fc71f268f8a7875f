// The progress line of a long map.
#include "app/progress.h"

#include <iostream>

#include "util/number_format.h"

namespace quorix {
namespace {

// Nothing is shown for a map shorter than this, and the line changes at most this often
// (hundredths of a second).
constexpr long long quiet_start = 100;
constexpr long long update_interval = 20;

constexpr double megabyte = 1e6;

}  // namespace

std::string progress_text(std::optional<std::uint64_t> total_bytes, std::uint64_t bytes_read,
                          std::uint64_t scans, double seconds) {
  std::string text = "quorix: ";
  const double read = static_cast<double>(bytes_read);
  if (total_bytes && *total_bytes > 0) {
    const double share = 100.0 * read / static_cast<double>(*total_bytes);
    text += real_text(share > 100 ? 100 : share, true, 0) + "% of the data read";
  } else {
    text += real_text(read / megabyte, true, 1) + " MB read";
  }
  text += ", " + std::to_string(scans) + " scans drawn";
  if (seconds > 0) text += ", " + real_text(read / megabyte / seconds, true, 1) + " MB/s";
  return text;
}

ProgressLine::ProgressLine(bool enabled, std::optional<std::uint64_t> total_bytes,
                           long long start_ticks)
    : enabled_(enabled),
      total_bytes_(total_bytes),
      start_ticks_(start_ticks),
      next_ticks_(start_ticks + quiet_start) {}

void ProgressLine::update(long long now_ticks, std::uint64_t bytes_read, std::uint64_t scans) {
  if (!enabled_ || now_ticks < next_ticks_) return;
  next_ticks_ = now_ticks + update_interval;
  const double seconds = static_cast<double>(now_ticks - start_ticks_) / 100.0;
  // Carriage return, the text, then erase what a longer text before it left on the line.
  std::cerr << '\r' << progress_text(total_bytes_, bytes_read, scans, seconds) << "\033[K";
  std::cerr.flush();
  shown_ = true;
}

void ProgressLine::erase() {
  if (!shown_) return;
  std::cerr << "\r\033[K";
  std::cerr.flush();
  shown_ = false;
}

}  // namespace quorix
