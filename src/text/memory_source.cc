// Reading a text in memory.
#include "text/memory_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorix {

MemorySource::MemorySource(std::string text)
    : text_(std::make_shared<const std::string>(std::move(text))) {}

long MemorySource::read(char* buffer, std::size_t size) {
  // Never more than remains, so position_ stays within the text; at its end count is 0, which
  // means the end of the data for every later call.
  const std::size_t count = std::min(size, text_->size() - position_);
  std::memcpy(buffer, text_->data() + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

}  // namespace quorix
