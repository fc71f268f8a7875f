#include "platform/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace quorix::platform {
namespace {

// Room for an exception, the unwinding's own needs and a report of a few lines.
constexpr std::size_t reserve_bytes = 64 * 1024;

void* reserve = nullptr;

// Called by operator new when an allocation fails. It does not try again: a run at its limit
// ends, and the reserve is what ending takes.
[[noreturn]] void give_back_reserve() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool hold_memory_reserve() noexcept {
  if (reserve == nullptr) reserve = std::malloc(reserve_bytes);
  if (reserve == nullptr) return false;
  std::set_new_handler(give_back_reserve);
  return true;
}

}  // namespace quorix::platform
