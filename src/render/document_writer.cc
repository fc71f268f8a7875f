// Opening, flushing and closing the document's destination, and the write-failure policy.
#include "render/document_writer.h"

#include <cerrno>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "render/converter.h"
#include "util/failure.h"
#include "util/file_names.h"

namespace quorix {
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

// The standard input of a command we started; closing waits for the command to finish. A
// document given up ends gzip at once (its file is not kept), but a viewer the user started is
// left to show what came and waited for as ever.
class ChildSink : public ByteSink {
 public:
  ChildSink(platform::Child child, bool end_when_abandoned)
      : child_(child), end_when_abandoned_(end_when_abandoned) {}
  ~ChildSink() override { close(); }
  bool write(const char* data, std::size_t size) override {
    return platform::write_all(child_.fd, data, size);
  }
  bool close() override {
    if (child_.pid < 0) return true;
    if (!abandoned_) return platform::finish_child(child_);
    platform::end_child(child_);
    return true;
  }
  void abandon() override { abandoned_ = end_when_abandoned_; }

 private:
  platform::Child child_;
  bool end_when_abandoned_;
  bool abandoned_ = false;
};

[[noreturn]] void fail_to_open(std::string message) { fail(std::move(message)); }

}  // namespace

DocumentWriter::DocumentWriter(Reporter& reporter)
    : reporter_(reporter), buffer_(new char[buffer_size]) {}

// A document given up early (a failure ends the run) is still ended: a pipe's command sees the
// end of its input and is waited for, gzip and a converter are ended without finishing their
// work; a file written beside its target is removed, a target written in place emptied.
DocumentWriter::~DocumentWriter() {
  if (opened_) {
    if (sink_ != nullptr) sink_->abandon();
    close();
  }
  discard_file();
  release_file();
}

void DocumentWriter::attach(std::unique_ptr<ByteSink> sink, OutputKind chosen) {
  sink_ = std::move(sink);
  kind_ = chosen;
  opened_ = true;
  failed_ = false;
  used_ = 0;
}

void DocumentWriter::prepare(const std::optional<std::string>& name) {
  if (!name || *name == "-" || names_output_pipe(*name)) return;
  if (prepared_fd_ >= 0 && prepared_name_ == *name) return;
  platform::OutputFile file = platform::open_output_file(*name);
  if (file.refusal == platform::OutputRefusal::unsafe_link)
    fail("Cannot write file " + *name + ": the symbolic link " + file.unsafe_link +
         " belongs to another user in a sticky folder writable by all, and is not followed !\n");
  if (file.fd < 0) fail("Cannot write file " + *name + " !\n");
  prepared_name_ = *name;
  prepared_fd_ = file.fd;
  way_ = file.way;
  target_ = std::move(file.target);
  temporary_ = std::move(file.temporary);
  if (way_ == platform::OutputWay::beside) platform::remove_on_termination(temporary_);
  if (way_ != platform::OutputWay::direct) {
    file_fd_ = platform::duplicate_fd(file.fd);
    if (file_fd_ < 0) fail("Cannot write file " + *name + " !\n");
  }
  if (way_ == platform::OutputWay::in_place)
    reporter_.warning("Writing file " + *name +
                      " in place, as no file can replace it: the write is not atomic\n");
}

int DocumentWriter::take_file(const std::string& name) {
  prepare(name);
  const int fd = prepared_fd_;
  prepared_fd_ = -1;
  // The document starts: a target written in place loses its old content now, before gzip or a
  // converter is given the file (they share its offset, which stays at the start).
  if (way_ == platform::OutputWay::in_place) {
    started_in_place_ = true;
    platform::empty_on_termination(file_fd_);
    if (!platform::empty_file(file_fd_)) {
      platform::close_fd(fd);
      fail_to_open("Cannot write file " + name + " !\n");
    }
  }
  return fd;
}

void DocumentWriter::discard_file() {
  if (!temporary_.empty()) {
    platform::remove_file(temporary_);
    temporary_.clear();
  }
  if (started_in_place_) {
    // What was written is no document: nothing of it stays.
    platform::empty_file(file_fd_);
    started_in_place_ = false;
  }
  platform::keep_on_termination();
}

void DocumentWriter::release_file() {
  if (prepared_fd_ >= 0) platform::close_fd(prepared_fd_);
  if (file_fd_ >= 0) platform::close_fd(file_fd_);
  prepared_fd_ = file_fd_ = -1;
}

void DocumentWriter::open(const std::optional<std::string>& name, const ConversionPage& page) {
  platform::ignore_write_signals();
  if (!name || *name == "-") {
    attach(std::make_unique<FdSink>(1, false), OutputKind::standard);
  } else if (names_output_pipe(*name)) {
    const std::string command = name->substr(1);
    if (!platform::pipes_available())
      fail_to_open("Cannot pipe output --- pipes are not available on your system!\n");
    auto child = platform::start_writing(platform::shell_command(command));
    if (!child) fail_to_open("Cannot write to pipe " + command + " !\n");
    attach(std::make_unique<ChildSink>(*child, false), OutputKind::pipe);
  } else if (has_gz_extension(*name)) {
    if (!platform::pipes_available())
      fail_to_open("Cannot .gz output --- pipes are not available on your system!\n");
    // gzip compresses into a file we open ourselves, so the name never passes through a shell.
    const int fd = take_file(*name);
    auto child = platform::start_writing({"gzip", "-c"}, fd);
    platform::close_fd(fd);
    // Nothing has been written into the file: its destructor leaves it as it was.
    if (!child) fail_to_open("Cannot open gzip for output\n");
    attach(std::make_unique<ChildSink>(*child, true), OutputKind::gzip);
  } else if (const OutputForm form = output_form_of(*name); form != OutputForm::postscript) {
    const int fd = take_file(*name);
    // An EPS keeps the document in a scratch file beside its target until it is measured (a
    // target written in place has a folder that takes no file of ours).
    const std::string folder = way_ == platform::OutputWay::in_place
                                   ? platform::temporary_folder()
                                   : platform::folder_of(target_);
    std::string problem;
    auto sink = start_conversion(form, page, {fd, *name, folder}, reporter_, problem);
    if (!sink) fail_to_open(problem);
    attach(std::move(sink), OutputKind::converted);
    form_ = form;
  } else {
    attach(std::make_unique<FdSink>(take_file(*name), true), OutputKind::file);
  }
}

void DocumentWriter::flush() {
  if (used_ == 0) return;
  // Once the destination has failed, the rest of the document is dropped.
  if (!failed_ && (sink_ == nullptr || !sink_->write(buffer_.get(), used_))) failed_ = true;
  used_ = 0;
}

DocumentWriter& DocumentWriter::write_long_text(std::string_view text) {
  flush();
  if (text.size() <= buffer_size) {
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
  } else if (!failed_ && (sink_ == nullptr || !sink_->write(text.data(), text.size()))) {
    failed_ = true;
  }
  return *this;
}

OutputState DocumentWriter::check_output() {
  if (!failed_) return OutputState::ok;
  reporter_.warning("Problem writing to output file.\n");
  ++write_problems_;
  return write_problems_ > 9 ? OutputState::give_up : OutputState::problem;
}

bool DocumentWriter::close() {
  if (!opened_) return !failed_;
  flush();
  const bool reported = write_problems_ > 0;
  bool ok = !failed_;
  std::string report;  // The destination's own word for a failed close.
  if (sink_ != nullptr && !sink_->close()) {
    ok = false;
    report = sink_->failure_report();
  }
  sink_.reset();
  // Written beside the target: durable before it may replace the target.
  if (ok && way_ == platform::OutputWay::beside && file_fd_ >= 0 &&
      !platform::sync_file(file_fd_))
    ok = false;
  opened_ = false;
  if (!ok && !report.empty())
    reporter_.warning(report);
  else if (!ok && !reported)
    reporter_.warning("Problem writing to output file.\n");
  if (!ok) failed_ = true;
  return ok;
}

bool DocumentWriter::commit() {
  if (way_ == platform::OutputWay::direct) return !failed_;
  if (failed_ || opened_) {
    discard_file();
    release_file();
    return false;
  }
  if (way_ == platform::OutputWay::beside && !platform::rename_file(temporary_, target_)) {
    reporter_.warning("Cannot write file " + target_ + " !\n");
    discard_file();
    release_file();
    failed_ = true;
    return false;
  }
  temporary_.clear();
  started_in_place_ = false;
  platform::keep_on_termination();
  release_file();
  return true;
}

}  // namespace quorix
