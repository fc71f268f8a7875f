// Reading the output of a child process, and checking how it ended.
#include "text/child_process_source.h"

#include <utility>

#include "util/failure.h"

namespace quorix {

std::unique_ptr<ChildProcessSource> ChildProcessSource::start(
    const std::vector<std::string>& argv, std::optional<std::string> failed_report) {
  const std::optional<platform::Child> child = platform::start_reading(argv);
  if (!child) return nullptr;
  return std::make_unique<ChildProcessSource>(*child, std::move(failed_report));
}

long ChildProcessSource::read(char* buffer, std::size_t size) {
  if (child_.fd < 0) return 0;
  const long got = platform::read_some(child_.fd, buffer, size);
  if (got == 0) output_ended_ = true;
  if (got == 0 && failed_report_) {
    // The child has written all it will. For gzip a damaged or cut file shows only in its exit
    // status, and a partial map from it must not pass for the whole file.
    succeeded_ = platform::finish_child(child_);
    if (!succeeded_) fail(*failed_report_);
  }
  return got;
}

bool ChildProcessSource::close() {
  if (child_.pid < 0 && child_.fd < 0) return succeeded_;
  if (output_ended_) {
    succeeded_ = platform::finish_child(child_);
  } else {
    // Data no one will read: the child is not left to write on (or wait for more) until it
    // notices the closed pipe, if it ever does.
    platform::end_child(child_);
    succeeded_ = false;
  }
  return succeeded_;
}

}  // namespace quorix
