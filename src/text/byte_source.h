// Where the text reader's bytes come from: the mirror of the document writer's byte sink.
#pragma once

#include <cstddef>

namespace quorix {

/// A source of bytes that the text reader pulls from, one buffer at a time: a file descriptor, a
/// child process's output, a text in memory. Its owner closes it; going out of scope it closes
/// itself.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `size` bytes into `buffer`: how many were read, 0 at the end of the data (and
  /// at every call after it), -1 when the device failed (the reader reports that with its line).
  /// Throws a `Failure` when the end shows that the data were not delivered whole.
  virtual long read(char* buffer, std::size_t size) = 0;
  /// Ends the source: a descriptor we opened is closed, a child behind it is waited for. False
  /// when that child did not exit with status 0. A second call does nothing and succeeds.
  virtual bool close() = 0;
  /// Ends the source as `close` does, and throws a `Failure` when how it ended shows that the
  /// data were not delivered whole (a command or gzip that failed). A second call does nothing.
  virtual void finish() { close(); }
  /// Whether the bytes are our standard input.
  virtual bool reads_standard_input() const { return false; }
};

}  // namespace quorix
