// Reading the output of a child process, and judging how it ended.
#include "text/child_process_source.h"

#include <csignal>
#include <utility>

#include "util/failure.h"

namespace quorix {

std::string child_end_text(const platform::ChildEnd& end) {
  if (end.signal != 0) return "killed by signal " + std::to_string(end.signal);
  if (end.exit_status >= 0) return "exit status " + std::to_string(end.exit_status);
  return "its end could not be learnt";
}

std::unique_ptr<ChildProcessSource> ChildProcessSource::start(
    const std::vector<std::string>& argv, FailureReport failed_report) {
  const std::optional<platform::Child> child = platform::start_reading(argv);
  if (!child) return nullptr;
  return std::make_unique<ChildProcessSource>(*child, std::move(failed_report));
}

long ChildProcessSource::read(char* buffer, std::size_t size) {
  if (child_.fd < 0) return 0;
  const long got = platform::read_some(child_.fd, buffer, size);
  if (got == 0) {
    // The child has written all it will. A damaged file for gzip, a command that failed, show
    // only in how it ended, and a partial map from its output must not pass for the whole data.
    end_ = platform::finish_child_telling_end(child_);
    if (!end_->succeeded()) fail(failed_report_(*end_));
  }
  return got;
}

bool ChildProcessSource::close() {
  if (!end_ && (child_.pid >= 0 || child_.fd >= 0)) {
    // Data no one will read: the child is not left to write on (or wait for more) until it
    // notices the closed pipe, if it ever does.
    end_ = platform::end_child(child_);
  }
  return !end_ || end_->succeeded();
}

void ChildProcessSource::finish() {
  if (end_ || (child_.pid < 0 && child_.fd < 0)) return;
  if (std::optional<platform::ChildEnd> ended = platform::child_end_if_ended(child_)) {
    // It ended before we stopped reading: its own verdict, whatever was left unread.
    platform::finish_child_telling_end(child_);
    end_ = ended;
    if (!end_->succeeded()) fail(failed_report_(*end_));
    return;
  }
  // The rest of its output is not wanted: it is ended, and the broken pipe or the ending signal
  // that kills it, or the exit status it answers them with, is our doing. Only another signal is
  // a failure of its own.
  end_ = platform::end_child(child_);
  if (end_->signal != 0 && !end_->broken_pipe && end_->signal != SIGTERM)
    fail(failed_report_(*end_));
}

}  // namespace quorix
