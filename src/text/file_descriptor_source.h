// Bytes read from a file descriptor: a file we opened, or standard input.
#pragma once

#include <cstddef>
#include <memory>

#include "text/byte_source.h"

namespace quorix {

/// Reads a file descriptor. A descriptor we opened is closed with the source; standard input is
/// read but never closed by us.
class FileDescriptorSource final : public ByteSource {
 public:
  /// Reads the file we opened as `fd`; the source owns the descriptor.
  explicit FileDescriptorSource(int fd) : fd_(fd), owned_(true) {}
  /// Reads standard input.
  static std::unique_ptr<FileDescriptorSource> standard_input();
  ~FileDescriptorSource() override { close(); }
  FileDescriptorSource(const FileDescriptorSource&) = delete;
  FileDescriptorSource& operator=(const FileDescriptorSource&) = delete;

  long read(char* buffer, std::size_t size) override;
  bool close() override;
  bool reads_standard_input() const override { return fd_ == 0 && !owned_; }

 private:
  FileDescriptorSource(int fd, bool owned) : fd_(fd), owned_(owned) {}

  int fd_;      ///< -1 once closed.
  bool owned_;  ///< We opened it, so we close it.
};

}  // namespace quorix
