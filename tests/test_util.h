// Helpers shared by the tests: documents in memory, whole runs in the process, temporary
// folders, running the program.
#pragma once

#include <array>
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

/// Runs `config` (settled, as after the options) over the data `data` in memory, the document
/// going into a string. The console streams keep what the run reports.
InProcessRun run_in_process(const Config& config, const std::string& data);

/// Runs the command line `args` (element 0 the program's name) in the process, with the
/// document going into a string; the data file named must exist.
InProcessRun run_arguments_in_process(const std::vector<std::string>& args);

/// Whether `failure` is the report `message` on the error stream with exit code 1.
inline testing::AssertionResult is_report(const Failure& failure, std::string_view message) {
  if (failure.message == message && failure.stream == ConsoleStream::err &&
      failure.exit_code == 1)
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

/// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

/// Writes `text` into a file, replacing it.
void write_file(const std::string& path, const std::string& text);

/// Whether a file or folder exists.
bool file_exists(const std::string& path);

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

/// A picture that Ghostscript rendered: rows from the top, `channels` bytes a pixel (1 for gray,
/// 3 for red, green and blue).
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::string data;
  /// The components of pixel (x, y), each 0..255; a gray pixel gives the same three.
  std::array<int, 3> rgb(int x, int y) const;
  /// The first component of pixel (x, y): its gray value in a gray picture.
  int gray(int x, int y) const;
};

/// Reads a binary portable pixmap or graymap (P6 or P5, largest value 255); an empty picture for
/// anything else.
Picture read_pnm(const std::string& file);

/// Whether Ghostscript (gs) is at hand.
bool have_ghostscript();

/// What a shell command left: its standard output and error together, and whether it exited
/// with status 0.
struct CommandResult {
  bool ok = false;
  std::string output;
};

/// Runs `command` through /bin/sh, its error stream joined to its output.
CommandResult shell(const std::string& command);

/// Runs Ghostscript with -q -dSAFER -dBATCH -dNOPAUSE and then `arguments` (already quoted for
/// the shell) and returns what it said; any PostScript error or failed exit adds a test failure.
std::string run_ghostscript(const std::string& arguments);

/// A rectangle in bp.
struct Box {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

/// The box around everything the PostScript document `path` draws, in bp of its page, ink beyond
/// the paper included (it is measured on a canvas that reaches 2000 bp past the paper).
Box ink_box(const std::string& path);

/// Renders the PostScript document `path` with `gs -dSAFER -dBATCH -dNOPAUSE` on the device
/// `device` (ppmraw or pgmraw) at `resolution` dots per inch, with `options` added (such as
/// -dGraphicsAlphaBits=4). Any PostScript error or failed exit adds a test failure.
Picture render_document(const std::string& path, int resolution,
                        const std::string& device = "ppmraw",
                        const std::vector<std::string>& options = {});

/// The program under test.
std::string quorix_binary();

/// The project's source folder (examples, fixtures).
std::string source_dir();

}  // namespace quorix::test
