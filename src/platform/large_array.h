// Large arrays filled at once, whose memory is asked of the system in huge pages where it gives
// them.
#pragma once

#include <cstddef>

namespace quorix::platform {

/// Zeroed memory of at least `bytes` bytes. A block of megabytes comes in huge pages where the
/// system offers them: touching it then costs a page fault for each 2 MiB instead of each 4 KiB,
/// which is most of the time a freshly filled picture takes. Throws std::bad_alloc when there is
/// no memory.
void* allocate_large(std::size_t bytes);

/// Whether `bytes` bytes of address space can be had now: a block is mapped and given back at
/// once, untouched, so it costs no memory. A limit of the address space (`ulimit -v`) or of what
/// the system promises makes it false.
bool can_reserve(std::size_t bytes) noexcept;

/// Gives back a block of `allocate_large` of the same size; nothing happens for a null one.
void free_large(void* block, std::size_t bytes) noexcept;

/// An array of `count` values of a trivial type, zeroed, in memory of `allocate_large`.
template <typename T>
class LargeArray {
 public:
  explicit LargeArray(std::size_t count)
      : data_(static_cast<T*>(allocate_large(count * sizeof(T)))), count_(count) {}
  ~LargeArray() { free_large(data_, count_ * sizeof(T)); }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return count_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_;
  std::size_t count_;
};

}  // namespace quorix::platform
