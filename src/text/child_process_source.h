// Bytes a child process writes: the output of a command, or of gzip decompressing a file.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "text/byte_source.h"

namespace quorix {

/// Reads what a child process writes on its standard output. The source owns the child: `close`
/// closes our end of the pipe and waits for it, and ends it first when its output has not been
/// read to the end.
class ChildProcessSource final : public ByteSource {
 public:
  /// Starts argv[0] (searched on PATH, never through a shell) and reads its output; nothing when
  /// it cannot be started. With `failed_report`, the child's exit status is checked as soon as
  /// its output ends, and a child that failed raises that report; without it the status shows
  /// only in what `close` returns.
  static std::unique_ptr<ChildProcessSource> start(const std::vector<std::string>& argv,
                                                   std::optional<std::string> failed_report);
  /// Reads the output of `child`, as `start` does.
  ChildProcessSource(platform::Child child, std::optional<std::string> failed_report)
      : child_(child), failed_report_(std::move(failed_report)) {}
  ~ChildProcessSource() override { close(); }
  ChildProcessSource(const ChildProcessSource&) = delete;
  ChildProcessSource& operator=(const ChildProcessSource&) = delete;

  long read(char* buffer, std::size_t size) override;
  /// Waits for the child (once), ended first when its output was not read to the end; false
  /// when it did not exit with status 0.
  bool close() override;

 private:
  platform::Child child_;
  std::optional<std::string> failed_report_;  ///< Raised when the child fails; none: not checked.
  bool succeeded_ = true;                     ///< The child's exit status, once waited for.
  bool output_ended_ = false;                 ///< A read found the end of the child's output.
};

}  // namespace quorix
