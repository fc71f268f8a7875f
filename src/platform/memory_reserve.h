// Memory set aside for the end of a run whose memory ran out.
#pragma once

namespace quorix::platform {

/// Sets a reserve of memory aside and makes the first allocation that fails give it back before
/// std::bad_alloc is thrown: the exception itself, the clean-up on the way out and the last report
/// then find the little memory they need, even when the run's own memory is all used. (The C++
/// runtime keeps an emergency block for exceptions, but takes it at start-up, where a tight limit
/// may already have left it none.) Returns false when not even the reserve can be had; nothing is
/// changed then, and the run cannot start.
bool hold_memory_reserve() noexcept;

}  // namespace quorix::platform
