// Memory for large arrays: mapped from the system, aligned on and advised to use huge pages.
#include "platform/large_array.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "util/sanitizer.h"

namespace quorix::platform {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

// Under AddressSanitizer the memory comes from the ordinary heap, where overruns are caught.
constexpr bool under_sanitizer() { return built_with_address_sanitizer(); }

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (under_sanitizer() || bytes < huge_page) {
    void* block = ::operator new(bytes);
    std::memset(block, 0, bytes);
    return block;
  }
  // A huge page must start on a multiple of its size: the mapping is made a huge page longer
  // and trimmed to the aligned part.
  const std::size_t length = (bytes + huge_page - 1) / huge_page * huge_page;
  void* const mapped = mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  if (aligned > start) munmap(mapped, aligned - start);
  const std::size_t tail = start + length + huge_page - (aligned + length);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* const block = reinterpret_cast<void*>(aligned);
  // Only advice: without huge pages the block works the same, in small pages.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

bool can_reserve(std::size_t bytes) noexcept {
  if (bytes == 0) return true;
  void* const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return false;
  munmap(mapped, bytes);
  return true;
}

void free_large(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes == 0) bytes = 1;
  if (under_sanitizer() || bytes < huge_page) {
    ::operator delete(block);
    return;
  }
  munmap(block, (bytes + huge_page - 1) / huge_page * huge_page);
}

}  // namespace quorix::platform
