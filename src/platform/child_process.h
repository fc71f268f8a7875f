// Child processes whose standard streams are files and pipes of our choosing (the converters that
// read the document and write into a file we opened), unnamed scratch files, and programs on PATH.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorix::platform {

/// Why a program did not start.
enum class StartProblem {
  none,       ///< It started.
  not_found,  ///< No such program on PATH.
  other,      ///< Found, but it could not be started (no permission, no resources).
};

/// A program started to read what we write, or why it did not start.
/// One descriptor of a child: `child_fd` becomes a copy of `our_fd`.
struct Redirection {
  int our_fd;
  int child_fd;
};

/// Starts argv (searched on PATH, never through a shell) with the redirections applied in order;
/// our other descriptors are close-on-exec and do not reach it. The child gets the default
/// reaction to a broken pipe even though we ignore it. `pid` is the child's, -1 on a problem.
/// Until it is waited for, the child is ended when a signal ends the process. While the process
/// is in the foreground of its terminal the child shares its process group, where it may use the
/// terminal and the terminal's signals reach it; otherwise it leads a group of its own, which
/// is ended as a whole (a shell command's pipeline with it).
StartProblem spawn_process(const std::vector<std::string>& argv,
                           const std::vector<Redirection>& fds, int& pid);

/// Waits for the child `pid`; true when it exited with status 0.
bool wait_for_success(int pid);

struct FilterStart {
  Child child;  ///< pid -1 when it did not start.
  StartProblem problem = StartProblem::none;
};

/// Starts argv[0] (searched on PATH, never through a shell) with its standard input a new pipe
/// whose writing end is `child.fd`, and its standard output the descriptor `output_fd` (thrown
/// away when negative). Its standard error is `errors_fd`, or ours when that is negative.
/// `finish_child` closes the pipe and waits.
FilterStart start_filter(const std::vector<std::string>& argv, int output_fd, int errors_fd = -1);

/// How a program run to its end went.
struct FinishedProgram {
  StartProblem problem = StartProblem::none;
  bool succeeded = false;  ///< It exited with status 0.
  std::string errors;      ///< What it wrote on its standard error (at most the limit asked for).
};

/// Runs argv[0] (searched on PATH, never through a shell) to its end with its standard input read
/// from `input_fd`, its standard output written into `output_fd` (thrown away when negative) and
/// its standard error collected: the first `error_limit` bytes are kept, the rest is read and
/// dropped.
FinishedProgram run_collecting_errors(const std::vector<std::string>& argv, int input_fd,
                                      std::size_t error_limit, int output_fd = -1);

/// Whether `name` is an executable file in one of the folders of PATH (as the start of a child
/// would find it).
bool program_on_path(const std::string& name);

/// A new file in `folder` that has no name (nothing is left behind however the process ends),
/// open for reading and writing; -1 when it cannot be created.
int create_unnamed_file(const std::string& folder);

/// A new file in memory without a name, open for reading and writing: for what a child says
/// while it works, kept where no full disk can refuse it. -1 when none can be made.
int create_memory_file();

/// Up to `limit` bytes of the file `fd` from its start.
std::string read_from_start(int fd, std::size_t limit);

/// Moves the file offset of `fd` to the start; false when that fails.
bool rewind_file(int fd);

}  // namespace quorix::platform
