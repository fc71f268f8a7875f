// Bytes of a text held in memory: what tests and fuzzers read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "text/byte_source.h"

namespace quorix {

/// Reads a text in memory from its beginning. The text may be shared with other readers of it.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string text);
  explicit MemorySource(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}

  long read(char* buffer, std::size_t size) override;
  bool close() override { return true; }

 private:
  std::shared_ptr<const std::string> text_;
  std::size_t position_ = 0;  ///< Bytes of the text already read.
};

}  // namespace quorix
