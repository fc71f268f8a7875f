// POSIX implementation of converter children, unnamed files and the PATH search.
#include "platform/child_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/termination.h"

extern char** environ;

namespace quorix::platform {
namespace {

// Whether this process's group is the foreground of its controlling terminal: then its children
// stay in the group, since one of them may read the terminal (a command asking for a password)
// and would be stopped in a group of its own. Anywhere else they could not use the terminal
// either way.
bool in_terminal_foreground() {
  int fd;
  do {
    fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool foreground = tcgetpgrp(fd) == getpgrp();
  close(fd);
  return foreground;
}

}  // namespace

// Starts argv (searched on PATH) with the redirections applied in order; other descriptors of
// ours are close-on-exec and do not reach it. The child gets the default reaction to a broken pipe
// even though we ignore it. The ending signals wait while it starts, until it is registered to
// end with us; it gets the signal mask from before.
StartProblem spawn_process(const std::vector<std::string>& argv,
                           const std::vector<Redirection>& fds, int& pid) {
  pid = -1;
  if (argv.empty()) return StartProblem::other;
  install_ending_handlers();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const Redirection& r : fds) posix_spawn_file_actions_adddup2(&actions, r.our_fd, r.child_fd);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  const sigset_t ending = ending_signals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &ending, &previous);
  posix_spawnattr_setsigmask(&attributes, &previous);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  const bool own_group = !in_terminal_foreground();
  if (own_group) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t started = -1;
  const int status = posix_spawnp(&started, args[0], &actions, &attributes, args.data(), environ);
  if (status == 0) end_on_termination(own_group ? -started : started);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (status == ENOENT) return StartProblem::not_found;
  if (status != 0) return StartProblem::other;
  pid = started;
  return StartProblem::none;
}

bool wait_for_success(int pid) {
  // The child is waited for without being reaped, then forgotten by the signal handlers, and
  // only then reaped: while they may end it, its process id cannot be another's.
  siginfo_t info;
  int ended;
  do {
    ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  } while (ended < 0 && errno == EINTR);
  forget_on_termination(pid);
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

FilterStart start_filter(const std::vector<std::string>& argv, int output_fd, int errors_fd) {
  FilterStart result;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    result.problem = StartProblem::other;
    return result;
  }
  int pid = -1;
  const int nowhere = output_fd < 0 ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  std::vector<Redirection> fds = {{ends[0], 0}, {output_fd < 0 ? nowhere : output_fd, 1}};
  if (errors_fd >= 0) fds.push_back({errors_fd, 2});
  result.problem = output_fd < 0 && nowhere < 0 ? StartProblem::other : spawn_process(argv, fds, pid);
  if (nowhere >= 0) close(nowhere);
  close(ends[0]);
  if (result.problem != StartProblem::none) {
    close(ends[1]);
    return result;
  }
  result.child = Child{pid, ends[1]};
  return result;
}

FinishedProgram run_collecting_errors(const std::vector<std::string>& argv, int input_fd,
                                      std::size_t error_limit, int output_fd) {
  FinishedProgram result;
  const int output = output_fd >= 0 ? fcntl(output_fd, F_DUPFD_CLOEXEC, 0)
                                    : open("/dev/null", O_WRONLY | O_CLOEXEC);
  int ends[2];
  if (output < 0 || pipe2(ends, O_CLOEXEC) != 0) {
    if (output >= 0) close(output);
    result.problem = StartProblem::other;
    return result;
  }
  int pid = -1;
  result.problem = spawn_process(argv, {{input_fd, 0}, {output, 1}, {ends[1], 2}}, pid);
  close(output);
  close(ends[1]);
  if (result.problem == StartProblem::none) {
    char buffer[4096];
    long count;
    while ((count = read_some(ends[0], buffer, sizeof buffer)) > 0) {
      const std::size_t room = error_limit - result.errors.size();
      result.errors.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    }
    result.succeeded = wait_for_success(pid);
  }
  close(ends[0]);
  return result;
}

bool program_on_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  // An unset PATH searches the folders posix_spawnp searches then.
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/bin:/usr/bin";
  for (;;) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry is the current folder.
    const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" +
                                  name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

int create_unnamed_file(const std::string& folder) {
#ifdef O_TMPFILE
  int fd;
  do {
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
#endif
  // A file system without unnamed files: a new named one, unlinked at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + "/.quorix-scratch-" + unique_word();
    int named;
    do {
      named = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (named < 0 && errno == EINTR);
    if (named >= 0) {
      unlink(name.c_str());
      return named;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int create_memory_file() { return memfd_create("quorix", MFD_CLOEXEC); }

std::string read_from_start(int fd, std::size_t limit) {
  std::string text;
  if (!rewind_file(fd)) return text;
  char buffer[4096];
  long count;
  while (text.size() < limit && (count = read_some(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, std::min(limit - text.size(), static_cast<std::size_t>(count)));
  return text;
}

bool rewind_file(int fd) { return lseek(fd, 0, SEEK_SET) == 0; }

}  // namespace quorix::platform
