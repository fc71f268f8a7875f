// Helpers shared by the tests.
#include "test_util.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/console_reporter.h"
#include "app/run.h"
#include "test_reporter.h"

namespace quorix::test {

// The sink is handed the same shared string as text_, which text() reads back after a flush.
// Messages the writer reports go to no_reporter and are dropped.
DocumentCapture::DocumentCapture()
    : text_(std::make_shared<std::string>()), writer_(no_reporter()) {
  writer_.attach(std::make_unique<StringSink>(text_), OutputKind::file);
}

const std::string& DocumentCapture::text() {
  // Flushing first means output the writer still holds is included. The reference stays valid
  // while the capture lives, but later writes can add to its content.
  writer_.flush();
  return *text_;
}

namespace {

// A thrown Failure becomes fields of the result, so callers read failed and failure instead of
// catching. written is set only when execute returns. Other exception types pass through.
InProcessRun finish_run(Run& run) {
  InProcessRun result;
  try {
    result.written = run.execute();
  } catch (const Failure& failure) {
    result.failed = true;
    result.failure = failure;
  }
  return result;
}

}  // namespace

// The data is named after config.data.input_file, or "data" when that is unset. The inner block
// destroys run and reporter before the shared string is copied into result.document.
InProcessRun run_in_process(const Config& config, const std::string& data) {
  auto document = std::make_shared<std::string>();
  InProcessRun result;
  {
    ConsoleReporter reporter;
    Run run(config, DataSource::in_memory(data, config.data.input_file.value_or("data")), reporter);
    run.send_document_to(std::make_unique<StringSink>(document));
    result = finish_run(run);
  }
  result.document = *document;
  return result;
}

// Works as run_in_process does, except that the Run reads its configuration from args itself.
InProcessRun run_arguments_in_process(const std::vector<std::string>& args) {
  auto document = std::make_shared<std::string>();
  InProcessRun result;
  {
    ConsoleReporter reporter;
    Run run(args, reporter);
    run.send_document_to(std::make_unique<StringSink>(document));
    result = finish_run(run);
  }
  result.document = *document;
  return result;
}

// mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the new folder's path. A
// failure aborts the test program rather than returning a path that does not exist.
std::string make_temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/quorix_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Errors go into ignored, so the destructor never throws, for example when the folder is already
// gone.
TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Binary mode keeps bytes unchanged, which matters for pixmaps and gzip output read back through
// here.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Write errors are not reported.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// stat succeeds for any kind of entry, a folder included.
bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Both paths are quoted, so spaces or quotes in them survive. Success means the shell's exit
// status is 0.
bool gzip_file(const std::string& from, const std::string& to) {
  return std::system(("gzip -c " + shell_quote(from) + " > " + shell_quote(to)).c_str()) == 0;
}

// The unpacked copy is written beside the archive as path + ".unpacked" and left there. The --
// keeps a path that starts with '-' from being taken as an option.
std::string gunzip_file(const std::string& path) {
  const std::string unpacked = path + ".unpacked";
  const std::string command = "gzip -dc -- " + shell_quote(path) + " > " + shell_quote(unpacked);
  if (std::system(command.c_str()) != 0) return {};
  return read_file(unpacked);
}

// Each search restarts one past the last match, so overlapping matches count: "aaa" holds "aa"
// twice. An empty piece matches at every position, giving text.size() + 1.
int count_of(std::string_view text, std::string_view piece) {
  int found = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++found;
  return found;
}

// Removes only the first such line, from the marker through its newline. Text before the marker on
// the same line stays.
std::string without_command_line(const std::string& document) {
  const std::size_t at = document.find("%quorixCommandLine:");
  if (at == std::string::npos) return document;
  return document.substr(0, at) + document.substr(document.find('\n', at) + 1);
}

// Nothing inside single quotes is special to the shell, so each quote becomes '\'': close the
// quote, add an escaped quote, reopen. For example, it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// Output is read in 4096-byte chunks until end of file. If popen fails, ok stays false and output
// stays empty.
CommandResult shell(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  result.ok = pclose(pipe) == 0;
  return result;
}

std::string quorix_binary() { return QUORIX_BINARY; }

std::string source_dir() { return QUORIX_SOURCE_DIR; }

namespace {

// The shell command of a run of the program in `folder`; `setup` goes before it (a limit).
RunResult run_in_shell(const std::string& folder, const std::vector<std::string>& args,
                       const std::string& input, const std::vector<std::string>& environment,
                       const std::string& setup) {
  // The streams pass through the files .stdin, .stdout and .stderr in the folder, which
  // FolderTest::names leaves out.
  write_file(folder + "/.stdin", input);
  std::string command = "cd " + shell_quote(folder) + " && " + setup;
  for (const std::string& setting : environment) {
    const std::size_t equals = setting.find('=');
    // Only the value is quoted. A NAME=value prefix before the command applies to that one command
    // alone.
    command += setting.substr(0, equals) + "=" + shell_quote(setting.substr(equals + 1)) + " ";
  }
  command += shell_quote(quorix_binary());
  for (const std::string& arg : args) command += " " + shell_quote(arg);
  command += " < .stdin > .stdout 2> .stderr";
  // A run ended by a signal fails WIFEXITED and keeps exit_code at -1.
  const int status = std::system(command.c_str());
  RunResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = read_file(folder + "/.stdout");
  result.err = read_file(folder + "/.stderr");
  return result;
}

}  // namespace

RunResult run_quorix(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& input, const std::vector<std::string>& environment) {
  return run_in_shell(folder, args, input, environment, "");
}

RunResult run_quorix_in_address_space(long kilobytes, const std::string& folder,
                                      const std::vector<std::string>& args,
                                      const std::string& input) {
  // The limit is set inside the shell that std::system starts, so it binds the program and not the
  // test process. For example, 65536 gives "ulimit -v 65536 && ".
  return run_in_shell(folder, args, input, {}, "ulimit -v " + std::to_string(kilobytes) + " && ");
}

}  // namespace quorix::test
