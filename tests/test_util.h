// Helpers shared by the tests: documents in memory, whole runs in the process, reports, files
// and temporary folders, running the program and shell commands. The folder test_util/ holds the
// larger ones: data to feed the program, rendering documents, a fixture with a folder of its own,
// the palettes' end colours.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "render/document_writer.h"
#include "util/failure.h"

namespace quorix::test {

/// A document writer whose document goes into a string.
class DocumentCapture {
 public:
  DocumentCapture();
  /// The writer to draw with.
  DocumentWriter& writer() { return writer_; }
  /// Everything written to the document so far.
  const std::string& text();

 private:
  std::shared_ptr<std::string> text_;
  DocumentWriter writer_;
};

/// What a run inside the test process left: its document, whether it succeeded, and the
/// failure that ended it if one did.
struct InProcessRun {
  std::string document;
  bool written = false;
  bool failed = false;
  Failure failure;
};

/// Runs `config` (settled, as after the options) over the data `data` in memory (named as the
/// configuration names its data file, else "data"), the document going into a string. The
/// error stream keeps what the run reports.
InProcessRun run_in_process(const Config& config, const std::string& data);

/// Runs the command line `args` (element 0 the program's name) in the process, with the
/// document going into a string; the data file named must exist.
InProcessRun run_arguments_in_process(const std::vector<std::string>& args);

/// Whether `failure` is the report `message` on `stream` with exit code 1.
inline testing::AssertionResult is_report(const Failure& failure, std::string_view message,
                                          ConsoleStream stream = ConsoleStream::err) {
  if (failure.message == message && failure.stream == stream && failure.exit_code == 1)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "got \"" << failure.message << "\" on "
         << (failure.stream == ConsoleStream::out ? "standard output" : "the error stream")
         << " with exit code " << failure.exit_code;
}

/// The failure that `body` throws; a test failure when it throws none.
template <typename Body>
Failure failure_of(Body body) {
  try {
    body();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure was raised";
  return {};
}

/// A new empty folder under the system's temporary folder.
std::string make_temp_folder();

/// A new empty folder under the system's temporary folder, removed with all it holds when the
/// object goes.
class TempFolder {
 public:
  TempFolder() : path_(make_temp_folder()) {}
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

/// Writes `text` into a file, replacing it.
void write_file(const std::string& path, const std::string& text);

/// Whether a file or folder exists.
bool file_exists(const std::string& path);

/// Compresses the file `from` into the file `to` with the system's gzip; whether it succeeded.
bool gzip_file(const std::string& from, const std::string& to);

/// The content of the gzip file `path`, unpacked by the system's gzip ("" when it cannot be).
std::string gunzip_file(const std::string& path);

/// How often `piece` stands in `text`.
int count_of(std::string_view text, std::string_view piece);

/// A document without its line of the command line, which differs between runs that draw it
/// alike.
std::string without_command_line(const std::string& document);

/// `text` in single quotes for a shell command line.
std::string shell_quote(const std::string& text);

/// What a run of the program left behind.
struct RunResult {
  int exit_code = -1;  ///< -1 when it did not exit normally.
  std::string out;     ///< Standard output.
  std::string err;     ///< Error stream.
};

/// Runs the built program with `args` in `folder`, feeding `input` to its standard input.
/// `environment` holds "NAME=value" settings added to (or replacing) the inherited environment.
RunResult run_quorix(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& input = "",
                     const std::vector<std::string>& environment = {});

/// Runs the built program as `run_quorix` does, with its address space limited to `kilobytes`
/// (as `ulimit -v` limits it).
RunResult run_quorix_in_address_space(long kilobytes, const std::string& folder,
                                      const std::vector<std::string>& args,
                                      const std::string& input = "");

/// What a shell command left: its standard output and error together, and whether it exited
/// with status 0.
struct CommandResult {
  bool ok = false;
  std::string output;
};

/// Runs `command` through /bin/sh, its error stream joined to its output.
CommandResult shell(const std::string& command);

/// The program under test.
std::string quorix_binary();

/// The project's source folder (examples, fixtures).
std::string source_dir();

}  // namespace quorix::test
