// Bytes a child process writes: the output of a command, or of gzip decompressing a file.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "text/byte_source.h"

namespace quorix {

/// How a child ended, as a report says it: "exit status 1", "killed by signal 9".
std::string child_end_text(const platform::ChildEnd& end);

/// Reads what a child process writes on its standard output. The source owns the child: `close`
/// closes our end of the pipe and waits for it, and ends it first when its output has not been
/// read to the end.
///
/// A child that fails has not delivered its data whole, so how it ended is judged: where its
/// output ends (`read` raises the report then), or, when the reading stops before that, by
/// `finish`. Stopping early ends a child that may still be writing; the broken pipe or the ending
/// signal that kills it then, or the exit status it answers them with, is our doing and no failure.
class ChildProcessSource final : public ByteSource {
 public:
  /// The report on a child that failed, from how it ended.
  using FailureReport = std::function<std::string(const platform::ChildEnd&)>;

  /// Starts argv[0] (searched on PATH, never through a shell) and reads its output; nothing when
  /// it cannot be started.
  static std::unique_ptr<ChildProcessSource> start(const std::vector<std::string>& argv,
                                                   FailureReport failed_report);
  /// Reads the output of `child`, as `start` does.
  ChildProcessSource(platform::Child child, FailureReport failed_report)
      : child_(child), failed_report_(std::move(failed_report)) {}
  ~ChildProcessSource() override { close(); }
  ChildProcessSource(const ChildProcessSource&) = delete;
  ChildProcessSource& operator=(const ChildProcessSource&) = delete;

  /// Reads; at the end of the output waits for the child and raises the report when it failed.
  long read(char* buffer, std::size_t size) override;
  /// Waits for the child (once), ended first when its output was not read to the end, judging
  /// nothing; false when it did not exit with status 0.
  bool close() override;
  /// Ends the reading and raises the report when the child failed. After the end of the output
  /// it has been judged already. Before it, a child that has ended by itself is judged as at the
  /// end; one still running is ended, and only its death by a signal other than the broken
  /// pipe's or the one that ended it is a failure.
  void finish() override;
  /// The child's process id until it is waited for, then -1.
  int pid() const { return child_.pid; }

 private:
  platform::Child child_;
  FailureReport failed_report_;
  std::optional<platform::ChildEnd> end_;  ///< How the child ended, once it was waited for.
};

}  // namespace quorix
