// POSIX implementation of the platform layer.
#include "platform/platform.h"

#include "platform/child_process.h"
#include "platform/termination.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

extern char** environ;

namespace quorix::platform {
namespace {

// Spawns argv with `child_fd` (0 or 1) of the child connected to a fresh pipe; `extra_stdout`
// (if not negative) becomes the child's standard output.
std::optional<Child> spawn_on_pipe(const std::vector<std::string>& argv, int child_fd,
                                   int extra_stdout) {
  if (argv.empty()) return std::nullopt;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const int child_end = child_fd == 0 ? ends[0] : ends[1];
  const int our_end = child_fd == 0 ? ends[1] : ends[0];

  std::vector<Redirection> fds{{child_end, child_fd}};
  if (extra_stdout >= 0) fds.push_back({extra_stdout, 1});
  int pid = -1;
  const StartProblem problem = spawn_process(argv, fds, pid);
  close(child_end);
  if (problem != StartProblem::none) {
    close(our_end);
    return std::nullopt;
  }
  return Child{pid, our_end};
}

}  // namespace

std::optional<Child> start_reading(const std::vector<std::string>& argv) {
  return spawn_on_pipe(argv, 1, -1);
}

std::optional<Child> start_writing(const std::vector<std::string>& argv, int stdout_fd) {
  return spawn_on_pipe(argv, 0, stdout_fd);
}

std::vector<std::string> shell_command(std::string_view command) {
  return {"/bin/sh", "-c", std::string(command)};
}

bool finish_child(Child& child) {
  if (child.fd >= 0) close(child.fd);
  child.fd = -1;
  if (child.pid < 0) return true;
  const bool succeeded = wait_for_success(child.pid);
  child.pid = -1;
  return succeeded;
}

namespace {

// The end of a child from its wait status.
ChildEnd end_from_status(int status) {
  ChildEnd end;
  if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
    end.broken_pipe = end.signal == SIGPIPE;
  } else if (WIFEXITED(status)) {
    end.exit_status = WEXITSTATUS(status);
    end.broken_pipe = end.exit_status == 128 + SIGPIPE;
  } else {
    end.exit_status = -1;
  }
  return end;
}

// Waits for the child `pid` (or only looks, with WNOHANG in `options`): its pid when it ended,
// 0 while it runs, -1 when it cannot be waited for. An ended child is forgotten by the signal
// handlers before it is reaped: while they may end it, its process id cannot be another's.
pid_t wait_child(int pid, int options, int& status) {
  siginfo_t info{};
  int looked;
  do {
    looked = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | (options & WNOHANG));
  } while (looked < 0 && errno == EINTR);
  if (looked == 0 && info.si_pid == 0) return 0;  // still running
  forget_on_termination(pid);
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited;
}

}  // namespace

std::optional<ChildEnd> child_end_if_ended(Child& child) {
  if (child.pid < 0) return std::nullopt;
  int status = 0;
  const pid_t waited = wait_child(child.pid, WNOHANG, status);
  if (waited == 0) return std::nullopt;
  child.pid = -1;
  return waited > 0 ? end_from_status(status) : ChildEnd{.exit_status = -1};
}

ChildEnd finish_child_telling_end(Child& child) {
  if (child.fd >= 0) close(child.fd);
  child.fd = -1;
  if (child.pid < 0) return {};
  int status = 0;
  const pid_t waited = wait_child(child.pid, 0, status);
  child.pid = -1;
  return waited > 0 ? end_from_status(status) : ChildEnd{.exit_status = -1};
}

ChildEnd end_child(Child& child) {
  if (child.fd >= 0) close(child.fd);
  child.fd = -1;
  if (child.pid < 0) return {};
  // Not yet waited for, so the process id (and the group it may lead) is still this child's.
  kill(getpgid(child.pid) == child.pid ? -child.pid : child.pid, SIGTERM);
  int status = 0;
  const pid_t waited = wait_child(child.pid, 0, status);
  child.pid = -1;
  return waited > 0 ? end_from_status(status) : ChildEnd{.exit_status = -1};
}

int open_for_reading(const std::string& name) {
  int fd;
  do {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int create_for_writing(const std::string& name) {
  int fd;
  do {
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool is_directory(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool same_regular_file(const std::string& first, const std::string& second) {
  struct stat one, other;
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0 &&
         S_ISREG(one.st_mode) && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

void remove_file(const std::string& name) { unlink(name.c_str()); }

FileKind kind_of(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0) return FileKind::missing;
  if (S_ISREG(info.st_mode)) return FileKind::regular;
  if (S_ISDIR(info.st_mode)) return FileKind::directory;
  return FileKind::other;
}

std::optional<std::uint64_t> regular_file_size(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

SmallFileOpening open_small_file(const std::string& name, std::uint64_t limit) {
  int fd;
  do {
    // O_NONBLOCK lets a FIFO without a writer open at once; a regular file reads as without it.
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, SmallFileFault::cannot_open};
  struct stat info;
  SmallFileFault fault = SmallFileFault::none;
  if (fstat(fd, &info) != 0)
    fault = SmallFileFault::read_error;
  else if (S_ISDIR(info.st_mode))
    fault = SmallFileFault::folder;
  else if (S_ISFIFO(info.st_mode))
    fault = SmallFileFault::fifo;
  else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    fault = SmallFileFault::device;
  else if (!S_ISREG(info.st_mode))
    fault = SmallFileFault::special;
  else if (static_cast<std::uint64_t>(info.st_size) > limit)
    fault = SmallFileFault::too_large;
  if (fault == SmallFileFault::none) return {fd, fault};
  close(fd);
  return {-1, fault};
}

SmallFile read_small_file(const std::string& name, std::uint64_t limit) {
  const SmallFileOpening opening = open_small_file(name, limit);
  if (opening.fault != SmallFileFault::none) return {{}, opening.fault};
  SmallFile file;
  char buffer[16384];
  for (;;) {
    const long count = read_some(opening.fd, buffer, sizeof buffer);
    if (count <= 0) {
      if (count < 0) file.fault = SmallFileFault::read_error;
      break;
    }
    file.text.append(buffer, static_cast<std::size_t>(count));
    if (file.text.size() > limit) {
      file.fault = SmallFileFault::too_large;
      break;
    }
  }
  close(opening.fd);
  if (file.fault != SmallFileFault::none) file.text.clear();
  return file;
}

std::string small_file_fault_text(SmallFileFault fault, std::uint64_t limit) {
  switch (fault) {
    case SmallFileFault::none:
      return {};
    case SmallFileFault::cannot_open:
      return "cannot be opened";
    case SmallFileFault::folder:
      return "is a folder, not a regular file";
    case SmallFileFault::fifo:
      return "is a FIFO, not a regular file";
    case SmallFileFault::device:
      return "is a device, not a regular file";
    case SmallFileFault::special:
      return "is not a regular file";
    case SmallFileFault::too_large:
      return "is larger than " + std::to_string(limit >> 20) + " MB (" + std::to_string(limit) +
             " bytes)";
    case SmallFileFault::read_error:
      break;
  }
  return "cannot be read";
}

std::optional<std::string> resolved_path(const std::string& name) {
  char* const path = realpath(name.c_str(), nullptr);
  if (path == nullptr) return std::nullopt;
  std::string resolved(path);
  free(path);
  return resolved;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int create_new_file(const std::string& name) {
  int fd;
  do {
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool sync_file(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  // A descriptor that cannot be synchronised (a pipe, some devices) has nothing to make durable.
  return result == 0 || errno == EINVAL || errno == EROFS;
}

bool rename_file(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

std::string name_of_open_file(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string unique_word() {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  std::string word(6, ' ');
  for (char& c : word) c = letters[pick(device)];
  return word;
}

int duplicate_fd(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 3); }

void close_fd(int fd) {
  if (fd > 2) close(fd);
}

long read_some(int fd, char* buffer, std::size_t size) {
  ssize_t count;
  do {
    count = read(fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  return static_cast<long>(count);
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(fd, data, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

long long clock_ticks() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 100 + now.tv_nsec / 10'000'000;
}

void ignore_write_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

namespace {

// The file to remove when a signal ends the process (a document not yet complete). The signal
// handler reads it, so it is a plain buffer, armed only while it holds a whole path.
char removal_path[PATH_MAX + 1];
volatile sig_atomic_t removal_armed = 0;
// The file to cut to nothing then (a document written in place); -1 when none.
volatile sig_atomic_t emptied_fd = -1;

void remove_armed_file() {
  if (removal_armed != 0) unlink(removal_path);
  if (emptied_fd >= 0 && ftruncate(emptied_fd, 0) != 0) {
    // Nothing more can be done while the process ends.
  }
}

// The children to end when a signal ends the process: a process id, or a process group as its
// negative; 0 marks a free place. Only the program's flow changes them, with the ending signals
// held; the handler reads them.
constexpr int child_places = 16;
volatile sig_atomic_t children_to_end[child_places];

void end_registered_children() {
  for (const volatile sig_atomic_t& place : children_to_end)
    if (const int id = place; id != 0) kill(id, SIGTERM);
}

}  // namespace

namespace keys {
namespace {

// The terminal and its mode before we changed it. Signal handlers read these, so they are plain
// globals of types that are safe to touch there.
volatile sig_atomic_t terminal_fd = -1;
termios saved_mode;
termios key_mode;
volatile sig_atomic_t in_key_mode = 0;  // Whether the terminal is in `key_mode` now.
bool handlers_installed = false;
bool stop_handlers_installed = false;

// A broken pipe ends the process only until the document is opened (it is ignored from then on).
constexpr int restored_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Only when the mode is ours: changing it from the background would stop the program.
void restore_mode() {
  const int fd = terminal_fd;
  if (fd >= 0 && in_key_mode != 0) tcsetattr(fd, TCSANOW, &saved_mode);
  in_key_mode = 0;
}

void apply_key_mode(int fd) {
  if (tcsetattr(fd, TCSANOW, &key_mode) == 0) in_key_mode = 1;
}

// Whether this process's group owns the terminal, so that it may read it and change its mode
// without being stopped.
bool in_foreground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

void set_handler(int number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(number, &action, nullptr);
}

// Ends our children, restores the terminal and removes an incomplete document, then lets the
// signal do what it would have done.
void on_signal(int number) {
  end_registered_children();
  restore_mode();
  remove_armed_file();
  signal(number, SIG_DFL);
  raise(number);
}

// Ctrl-Z: the shell gets the terminal back in its own mode while the program is stopped.
void on_stop(int) {
  const int saved_errno = errno;
  restore_mode();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  set_handler(SIGTSTP, on_stop);
  errno = saved_errno;
}

// Continued in the foreground (fg): single keys again. Continued in the background (bg), the
// mode waits until a key poll finds the program in the foreground again (a shell brings a running
// job to the foreground without continuing it).
void on_continue(int) {
  const int saved_errno = errno;
  const int fd = terminal_fd;
  if (fd >= 0 && in_foreground(fd)) apply_key_mode(fd);
  errno = saved_errno;
}

// The handlers for the ending signals, installed once when a terminal mode, a file or a child
// needs them.
void install_ending_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  atexit(close);
  for (int number : restored_signals) {
    struct sigaction action = {};
    sigaction(number, nullptr, &action);
    if (action.sa_handler == SIG_IGN) continue;  // keep what the parent chose (nohup)
    set_handler(number, on_signal);
  }
}

// Stopping and continuing matter only while the terminal is in key mode.
void install_stop_handlers() {
  if (stop_handlers_installed) return;
  stop_handlers_installed = true;
  struct sigaction action = {};
  sigaction(SIGTSTP, nullptr, &action);
  if (action.sa_handler != SIG_IGN) set_handler(SIGTSTP, on_stop);
  set_handler(SIGCONT, on_continue);
}

}  // namespace

bool open() {
  if (terminal_fd >= 0) return true;
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // A job in the background must not touch the terminal: it would be stopped.
  if (!in_foreground(fd) || tcgetattr(fd, &saved_mode) != 0) {
    ::close(fd);
    return false;
  }
  key_mode = saved_mode;
  key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  key_mode.c_cc[VMIN] = 0;
  key_mode.c_cc[VTIME] = 0;
  install_ending_handlers();
  install_stop_handlers();
  terminal_fd = fd;
  apply_key_mode(fd);
  if (in_key_mode == 0) {
    terminal_fd = -1;
    ::close(fd);
    return false;
  }
  return true;
}

int poll() {
  const int fd = terminal_fd;
  // Sent to the background (Ctrl-Z, then bg): reading the terminal would stop the program.
  if (fd < 0 || !in_foreground(fd)) return -1;
  if (in_key_mode == 0) apply_key_mode(fd);
  if (in_key_mode == 0) return -1;  // a read in line mode would wait for a whole line
  unsigned char key;
  return read(fd, &key, 1) == 1 ? key : -1;
}

int wait() {
  const int fd = terminal_fd;
  if (fd < 0) return -1;
  for (;;) {
    // In the background (Ctrl-Z, then bg) the pause lasts until the program is in the
    // foreground again; a terminal that is gone ends it.
    const pid_t owner = tcgetpgrp(fd);
    if (owner < 0) return -1;
    if (owner != getpgrp()) {
      usleep(250'000);
      continue;
    }
    if (in_key_mode == 0) apply_key_mode(fd);
    pollfd request{fd, POLLIN, 0};
    const int ready = ::poll(&request, 1, 250);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (request.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return -1;
    if (ready == 0) continue;
    unsigned char key;
    const ssize_t count = read(fd, &key, 1);
    if (count == 1) return key;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
  }
}

void close() {
  const int fd = terminal_fd;
  if (fd < 0) return;
  restore_mode();
  terminal_fd = -1;
  ::close(fd);
}

}  // namespace keys

void remove_on_termination(const std::string& path) {
  removal_armed = 0;
  if (path.size() > PATH_MAX) return;
  std::memcpy(removal_path, path.c_str(), path.size() + 1);
  keys::install_ending_handlers();
  removal_armed = 1;
}

void empty_on_termination(int fd) {
  keys::install_ending_handlers();
  emptied_fd = fd;
}

void keep_on_termination() {
  removal_armed = 0;
  emptied_fd = -1;
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : keys::restored_signals) sigaddset(&set, number);
  return set;
}

void install_ending_handlers() { keys::install_ending_handlers(); }

void end_on_termination(int id) {
  for (volatile sig_atomic_t& place : children_to_end) {
    if (place == 0) {
      place = id;
      return;
    }
  }
  // More children at once than places: this one is only waited for.
}

void forget_on_termination(int pid) {
  for (volatile sig_atomic_t& place : children_to_end)
    if (place == pid || place == -pid) place = 0;
}

}  // namespace quorix::platform
