// Opening, flushing and closing the document's destination, and the write-failure policy.
#include "render/document_writer.h"

#include <iostream>
#include <string>
#include <utility>

#include "config/config.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace quorix {

PsOut ps_out;

namespace {

// A descriptor: a file we created, or standard output (which is left open).
class FdSink : public ByteSink {
 public:
  FdSink(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdSink() override { close(); }
  bool write(const char* data, std::size_t size) override {
    return platform::write_all(fd_, data, size);
  }
  bool close() override {
    if (owned_ && fd_ >= 0) platform::close_fd(fd_);
    fd_ = -1;
    return true;
  }

 private:
  int fd_;
  bool owned_;
};

// The standard input of a command we started; closing waits for the command to finish.
class ChildSink : public ByteSink {
 public:
  explicit ChildSink(platform::Child child) : child_(child) {}
  ~ChildSink() override { close(); }
  bool write(const char* data, std::size_t size) override {
    return platform::write_all(child_.fd, data, size);
  }
  bool close() override { return child_.pid < 0 || platform::finish_child(child_); }

 private:
  platform::Child child_;
};

[[noreturn]] void fail_to_open(std::string_view message) {
  std::cerr << message;
  exit_program(1);
}

bool has_gz_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && name.substr(dot) == ".gz";
}

// Ends the document when the program stops early, so that a pipe or gzip sees the end of its
// input and is waited for.
void close_at_exit() {
  if (ps_out.opened) ps_out.close();
}

}  // namespace

PsOut::PsOut() : buffer_(new char[buffer_size]) {}

void PsOut::attach(std::unique_ptr<ByteSink> sink, OutputKind chosen) {
  sink_ = std::move(sink);
  kind = chosen;
  opened = true;
  failed_ = false;
  used_ = 0;
}

void PsOut::open_output() {
  platform::ignore_broken_pipe();
  const std::optional<std::string>& name = settings.output_ps_file;
  if (!name || *name == "-") {
    attach(std::make_unique<FdSink>(1, false), OutputKind::standard);
  } else if (!name->empty() && (*name)[0] == '|') {
    const std::string command = name->substr(1);
    if (!platform::pipes_available())
      fail_to_open("Cannot pipe output --- pipes are not available on your system!\n");
    auto child = platform::start_writing(platform::shell_command(command));
    if (!child) fail_to_open("Cannot write to pipe " + command + " !\n");
    attach(std::make_unique<ChildSink>(*child), OutputKind::pipe);
  } else if (has_gz_extension(*name)) {
    if (!platform::pipes_available())
      fail_to_open("Cannot .gz output --- pipes are not available on your system!\n");
    // gzip compresses into a file we open ourselves, so the name never passes through a shell.
    const int fd = platform::create_for_writing(*name);
    if (fd < 0) fail_to_open("Cannot write file " + *name + " !\n");
    auto child = platform::start_writing({"gzip", "-c"}, fd);
    platform::close_fd(fd);
    if (!child) {
      platform::remove_file(*name);  // nothing will be written into it
      fail_to_open("Cannot open gzip for output\n");
    }
    attach(std::make_unique<ChildSink>(*child), OutputKind::gzip);
  } else {
    const int fd = platform::create_for_writing(*name);
    if (fd < 0) fail_to_open("Cannot write file " + *name + " !\n");
    attach(std::make_unique<FdSink>(fd, true), OutputKind::file);
  }
  add_exit_cleanup(close_at_exit);

  std::cerr << "Reading file " << settings.input_data_file.value_or("(null)") << " and writing ";
  if (settings.color_map == 'g') {
    std::cerr << "gray";
  } else {
    const auto& rgb = settings.color_rgb_param;
    std::cerr << "colour (rgb " << rgb[0] << ';' << rgb[1] << ';' << rgb[2] << ')';
  }
  std::cerr << " file " << name.value_or("(null)") << '\n';
  std::cerr.flush();
}

void PsOut::flush() {
  if (used_ == 0) return;
  // Once the destination has failed, the rest of the document is dropped.
  if (!failed_ && (sink_ == nullptr || !sink_->write(buffer_.get(), used_))) failed_ = true;
  used_ = 0;
}

PsOut& PsOut::write_long_text(std::string_view text) {
  flush();
  if (text.size() <= buffer_size) {
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
  } else if (!failed_ && (sink_ == nullptr || !sink_->write(text.data(), text.size()))) {
    failed_ = true;
  }
  return *this;
}

OutputState PsOut::check_output() {
  if (!failed_) return OutputState::ok;
  std::cerr << "Problem writing to output file.\n";
  ++write_problems;
  return write_problems > 9 ? OutputState::give_up : OutputState::problem;
}

bool PsOut::close() {
  if (!opened) return !failed_;
  flush();
  const bool reported = write_problems > 0;
  bool ok = !failed_;
  if (sink_ != nullptr && !sink_->close()) ok = false;
  sink_.reset();
  opened = false;
  if (!ok && !reported) std::cerr << "Problem writing to output file.\n";
  if (!ok) failed_ = true;
  return ok;
}

}  // namespace quorix
