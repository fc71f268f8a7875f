// Thin layer over the operating system: child processes on pipes, files, the clock and console
// keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::platform {

/// Whether this platform can start commands on process pipes. Always true on Linux; the callers
/// keep their fallback paths behind this query.
constexpr bool pipes_available() { return true; }

/// A started child process and our end of the pipe to it.
struct Child {
  int pid = -1;  ///< -1 when no child is running.
  int fd = -1;   ///< Our end of the pipe; -1 once closed.
};

/// Starts argv[0] (searched on PATH, never through a shell) with its standard output going into a
/// pipe that we read. Nothing is returned when the program cannot be started.
std::optional<Child> start_reading(const std::vector<std::string>& argv);

/// Starts argv[0] with its standard input coming from a pipe that we write. When `stdout_fd` is not
/// negative it becomes the child's standard output.
std::optional<Child> start_writing(const std::vector<std::string>& argv, int stdout_fd = -1);

/// The argument vector that runs `command` through the system shell (for "<command" sources and
/// "|command" destinations, where running the user's command line is the point).
std::vector<std::string> shell_command(std::string_view command);

/// Closes our end of the pipe and waits for the child. True when it exited with status 0.
bool finish_child(Child& child);

/// How a child process ended.
struct ChildEnd {
  int exit_status = 0;       ///< Its exit status when it exited; -1 when its end was not learnt.
  int signal = 0;            ///< The signal that ended it; 0 when it exited.
  bool broken_pipe = false;  ///< It died of a broken pipe (SIGPIPE), or is the shell that says
                             ///< so of its command (exit status 128 + SIGPIPE).
  bool succeeded() const { return signal == 0 && exit_status == 0; }
};

/// How the child ended when it has, without waiting (it is then waited for: `pid` becomes -1);
/// nothing while it runs.
std::optional<ChildEnd> child_end_if_ended(Child& child);

/// `finish_child`, telling how the child ended. A child already waited for ended well.
ChildEnd finish_child_telling_end(Child& child);

/// Closes our end of the pipe, ends the child (SIGTERM; its whole process group when it leads one)
/// and waits for it: for a child whose work is not wanted any more. Tells how it ended (a child
/// that ended by itself before keeps its own end).
ChildEnd end_child(Child& child);

/// Opens a file for reading; -1 when it cannot be opened.
int open_for_reading(const std::string& name);

/// Creates or truncates a file for writing; -1 when that fails.
int create_for_writing(const std::string& name);

/// Whether the descriptor is a terminal.
bool is_terminal(int fd);

/// Whether `name` names a directory.
bool is_directory(const std::string& name);

/// Whether `first` and `second` name the same existing regular file (through links or different
/// spellings of its path).
bool same_regular_file(const std::string& first, const std::string& second);

/// Removes a file; nothing happens when it cannot be removed.
void remove_file(const std::string& name);

/// What a name refers to.
enum class FileKind { missing, regular, directory, other };

/// The kind of the file `name` refers to (through symbolic links).
FileKind kind_of(const std::string& name);

/// The size of the regular file `name`; nothing for anything else.
std::optional<std::uint64_t> regular_file_size(const std::string& name);

/// Why a file that must be a small regular file (a setup file, a palette) is not read.
enum class SmallFileFault {
  none,
  cannot_open,  ///< Missing, or not ours to read.
  folder,
  fifo,
  device,     ///< A character or block device.
  special,    ///< Any other file that is not a regular one.
  too_large,  ///< Larger than the limit asked for.
  read_error,
};

/// A small regular file opened for reading: its descriptor, ours to close, or why there is none.
struct SmallFileOpening {
  int fd = -1;
  SmallFileFault fault = SmallFileFault::none;
};

/// Opens `name` for reading without waiting (a FIFO or a device opens at once instead of keeping
/// the run waiting for a writer) and looks at what the open descriptor is, never at the name a
/// second time: a regular file of at most `limit` bytes keeps its descriptor; anything else is
/// closed again and said what it is.
SmallFileOpening open_small_file(const std::string& name, std::uint64_t limit);

/// The whole text of a small regular file (see `open_small_file`), or why it was not read.
struct SmallFile {
  std::string text;
  SmallFileFault fault = SmallFileFault::none;
};

/// Reads `name` whole when it is a regular file of at most `limit` bytes. The limit holds while
/// it is read too: a file that grows past it, or a system file that tells no size, is too large.
SmallFile read_small_file(const std::string& name, std::uint64_t limit);

/// What a report says after a refused file's name: "is a folder, not a regular file", "is larger
/// than 1 MB (1048576 bytes)" for a `limit` of a megabyte, "cannot be read".
std::string small_file_fault_text(SmallFileFault fault, std::uint64_t limit);

/// The absolute path of `name` with every symbolic link, "." and ".." resolved; nothing when it
/// leads to no file or cannot be followed.
std::optional<std::string> resolved_path(const std::string& name);

/// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path);

/// Creates a new file that did not exist (O_EXCL), with the mode an ordinary new file gets from
/// the umask; -1 when that fails, with `errno` saying why.
int create_new_file(const std::string& name);

/// Makes the data written through `fd` durable; false when the system reports an error.
bool sync_file(int fd);

/// Renames `from` to `to`, replacing `to` at once; false when that fails.
bool rename_file(const std::string& from, const std::string& to);

/// A different unpredictable word of six letters and digits at every call.
std::string unique_word();

/// A name under which the open file `fd` can be opened again, from its beginning.
std::string name_of_open_file(int fd);

/// Until `keep_on_termination`, the file `path` is removed when SIGINT, SIGTERM, SIGHUP or
/// SIGQUIT ends the process (the terminal mode is restored then too, and the signal ends the
/// process as it would have).
void remove_on_termination(const std::string& path);

/// Until `keep_on_termination`, the file open as `fd` is cut to nothing when one of those signals
/// ends the process (a document written in place, not to be left half written).
void empty_on_termination(int fd);

/// Forgets the files of `remove_on_termination` and `empty_on_termination`.
void keep_on_termination();

/// A second descriptor of the same open file; -1 when that fails.
int duplicate_fd(int fd);

/// Closes a descriptor we own, ignoring the standard ones.
void close_fd(int fd);

/// Reads up to `size` bytes; the count, 0 at the end of the data, -1 on an error.
long read_some(int fd, char* buffer, std::size_t size);

/// Writes all of `data`; false when the descriptor refuses (full disk, closed pipe).
bool write_all(int fd, const char* data, std::size_t size);

/// A steady clock in ticks of 1/100 s.
long long clock_ticks();

/// Makes a write into a pipe whose reader has gone, or beyond the file-size limit, fail with an
/// error instead of ending the process.
void ignore_write_signals();

/// Key input from the controlling terminal (never from standard input, which may carry the data).
/// While open, the terminal is in a mode without line editing and echo; the previous mode comes
/// back on close, at normal exit and on the usual termination signals.
namespace keys {
/// Opens the controlling terminal when this process owns it in the foreground. False when there
/// is none; the other calls then report no key.
bool open();
/// The next key if one has been pressed, without waiting; -1 when none is waiting.
int poll();
/// Waits for the next key; -1 when the terminal is gone.
int wait();
/// Restores the terminal mode and closes it. Safe to call when not open.
void close();
}  // namespace keys

/// The Escape key.
constexpr int escape_key = 27;

}  // namespace quorix::platform
