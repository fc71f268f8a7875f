// Text set aside while the document is written, to be copied into it later: held in memory
// while it is small, in an unnamed file of the scratch folder (TMPDIR, else /tmp) once it grows,
// so that a large amount costs no memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace quorix::platform {

/// Text written now and read back once, in order.
class Spool {
 public:
  /// `memory_limit` bytes are held in memory before the text moves to a file (the default: a
  /// quarter of a megabyte, a small part of what the run holds anyway).
  explicit Spool(std::size_t memory_limit = std::size_t{256} << 10);
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  /// Adds text. Throws a Failure when the temporary file cannot be made or written.
  void write(std::string_view text);

  /// Hands the whole text to `take` in pieces, in order; the spool is empty afterwards. Throws
  /// a Failure when the temporary file cannot be read back.
  void drain(const std::function<void(std::string_view)>& take);

  /// Whether the text has moved to a file.
  bool on_file() const { return file_ != nullptr; }

  /// The bytes written so far (and not yet drained).
  std::size_t size() const { return size_; }

 private:
  void spill();

  std::size_t memory_limit_;
  std::string buffer_;  ///< The text not yet in the file.
  std::FILE* file_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quorix::platform
