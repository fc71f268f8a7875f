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

/// Closes our end of the pipe, ends the child (SIGTERM; its whole process group when it leads one)
/// and waits for it: for a child whose work is not wanted any more.
void end_child(Child& child);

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

/// The path a chain of symbolic links starting at `name` ends in (the link's target, resolved
/// relative to the link's folder, and so on); `name` itself when it is no link. The end need not
/// exist. Nothing when the chain is too long or a link cannot be read.
std::optional<std::string> follow_links(const std::string& name);

/// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path);

/// Whether a new file could be created in the folder of `name`, and `name` itself written when it
/// exists.
bool can_write(const std::string& name);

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

/// Forgets the file of `remove_on_termination`.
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
