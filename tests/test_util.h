// Helpers shared by the tests: clean global state, temporary folders, running the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quorix::test {

/// Puts every process-wide record back to the state a run starts from.
void reset_globals();

/// Sends the document into a string while it lives.
class DocumentCapture {
 public:
  DocumentCapture();
  ~DocumentCapture();
  /// Everything written to the document so far.
  const std::string& text();

 private:
  std::shared_ptr<std::string> text_;
};

/// Applies the paper a run applies when none was chosen (A4 landscape) and derives the layout.
void derive_default_layout();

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

/// The program under test.
std::string quorix_binary();

/// The project's source folder (examples, fixtures).
std::string source_dir();

}  // namespace quorix::test
