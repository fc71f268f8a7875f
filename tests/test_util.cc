// Helpers shared by the tests.
#include "test_util.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/run.h"

namespace quorix::test {

DocumentCapture::DocumentCapture() : text_(std::make_shared<std::string>()) {
  writer_.attach(std::make_unique<StringSink>(text_), OutputKind::file);
}

const std::string& DocumentCapture::text() {
  writer_.flush();
  return *text_;
}

namespace {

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

InProcessRun run_in_process(const Config& config, const std::string& data) {
  auto document = std::make_shared<std::string>();
  InProcessRun result;
  {
    Run run(config.command_line.empty() ? ArgumentList{"quorix", "-i", "data"}
                                        : config.command_line);
    run.use_config(config);
    run.read_data_from_text(data);
    run.send_document_to(std::make_unique<StringSink>(document));
    result = finish_run(run);
  }
  result.document = *document;
  return result;
}

InProcessRun run_arguments_in_process(const std::vector<std::string>& args) {
  auto document = std::make_shared<std::string>();
  InProcessRun result;
  {
    Run run(args);
    run.send_document_to(std::make_unique<StringSink>(document));
    result = finish_run(run);
  }
  result.document = *document;
  return result;
}

std::string make_temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/quorix_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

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

std::array<int, 3> Picture::rgb(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        static_cast<std::size_t>(channels);
  const auto at = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(data[k])); };
  if (channels == 1) return {at(i), at(i), at(i)};
  return {at(i), at(i + 1), at(i + 2)};
}

int Picture::gray(int x, int y) const { return rgb(x, y)[0]; }

Picture read_pnm(const std::string& file) {
  // The magic number, width, height and the largest value, with comment lines between them.
  if (file.size() < 2 || file[0] != 'P' || (file[1] != '5' && file[1] != '6')) return {};
  std::size_t at = 2;
  int header[3] = {};
  for (int& field : header) {
    while (at < file.size() &&
           (std::isspace(static_cast<unsigned char>(file[at])) || file[at] == '#')) {
      if (file[at] == '#') at = file.find('\n', at);
      if (at == std::string::npos) return {};
      ++at;
    }
    if (at >= file.size() || !std::isdigit(static_cast<unsigned char>(file[at]))) return {};
    field = std::atoi(file.c_str() + at);
    while (at < file.size() && std::isdigit(static_cast<unsigned char>(file[at]))) ++at;
  }
  Picture picture;
  picture.width = header[0];
  picture.height = header[1];
  picture.channels = file[1] == '6' ? 3 : 1;
  // One blank ends the header.
  const std::size_t size = static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height) *
                           static_cast<std::size_t>(picture.channels);
  if (header[2] != 255 || at + 1 + size > file.size()) return {};
  picture.data = file.substr(at + 1, size);
  return picture;
}

bool have_ghostscript() { return std::system("gs --version > /dev/null 2>&1") == 0; }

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

std::string run_ghostscript(const std::string& arguments) {
  const CommandResult said = shell("gs -q -dSAFER -dBATCH -dNOPAUSE " + arguments);
  EXPECT_TRUE(said.ok) << said.output;
  EXPECT_EQ(said.output.find("Error"), std::string::npos) << said.output;
  return said.output;
}

Box ink_box(const std::string& path) {
  const std::string said = run_ghostscript(
      "-sDEVICE=bbox -dDEVICEWIDTHPOINTS=6000 -dDEVICEHEIGHTPOINTS=6000 -dFIXEDMEDIA "
      "-c '2000 2000 translate' -f " +
      shell_quote(path));
  Box box;
  const std::size_t at = said.find("%%HiResBoundingBox:");
  if (at == std::string::npos ||
      std::sscanf(said.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box.x0, &box.y0,
                  &box.x1, &box.y1) != 4)
    ADD_FAILURE() << "no ink box: " << said;
  return {box.x0 - 2000, box.y0 - 2000, box.x1 - 2000, box.y1 - 2000};
}

Picture render_document(const std::string& path, int resolution, const std::string& device,
                        const std::vector<std::string>& options) {
  const std::string output = path + "." + device;
  std::string arguments = "-sDEVICE=" + device + " -r" + std::to_string(resolution);
  for (const std::string& option : options) arguments += " " + shell_quote(option);
  run_ghostscript(arguments + " -sOutputFile=" + shell_quote(output) + " " + shell_quote(path));
  Picture picture = read_pnm(read_file(output));
  if (picture.data.empty()) ADD_FAILURE() << "no picture from " << path;
  return picture;
}

std::string quorix_binary() { return QUORIX_BINARY; }

std::string source_dir() { return QUORIX_SOURCE_DIR; }

RunResult run_quorix(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& input, const std::vector<std::string>& environment) {
  write_file(folder + "/.stdin", input);
  std::string command = "cd " + shell_quote(folder) + " && ";
  for (const std::string& setting : environment) {
    const std::size_t equals = setting.find('=');
    command += setting.substr(0, equals) + "=" + shell_quote(setting.substr(equals + 1)) + " ";
  }
  command += shell_quote(quorix_binary());
  for (const std::string& arg : args) command += " " + shell_quote(arg);
  command += " < .stdin > .stdout 2> .stderr";
  const int status = std::system(command.c_str());
  RunResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = read_file(folder + "/.stdout");
  result.err = read_file(folder + "/.stderr");
  return result;
}

}  // namespace quorix::test
