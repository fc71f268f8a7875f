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
// work; a file written beside its target is removed.
DocumentWriter::~DocumentWriter() {
  if (opened_) {
    if (sink_ != nullptr) sink_->abandon();
    close();
  }
  discard_temporary();
  if (sync_fd_ >= 0) platform::close_fd(sync_fd_);
}

void DocumentWriter::attach(std::unique_ptr<ByteSink> sink, OutputKind chosen) {
  sink_ = std::move(sink);
  kind_ = chosen;
  opened_ = true;
  failed_ = false;
  used_ = 0;
}

int DocumentWriter::create_file(const std::string& name) {
  // A regular file, or a new one, is written as a new file beside its target (beside the file a
  // symbolic link leads to) and renamed over the target once it is complete: a run that fails or
  // is ended by a signal leaves the target as it was. Devices and FIFOs are written directly.
  const std::optional<std::string> target = platform::follow_links(name);
  const platform::FileKind kind =
      target ? platform::kind_of(*target) : platform::FileKind::other;
  if (!target || (kind != platform::FileKind::missing && kind != platform::FileKind::regular))
    return platform::create_for_writing(name);
  if (!platform::can_write(*target)) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = *target + ".quorix-partial-" + platform::unique_word();
    const int fd = platform::create_new_file(temporary);
    if (fd >= 0) {
      platform::remove_on_termination(temporary);
      temporary_ = std::move(temporary);
      target_ = *target;
      sync_fd_ = platform::duplicate_fd(fd);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void DocumentWriter::discard_temporary() {
  if (temporary_.empty()) return;
  platform::remove_file(temporary_);
  platform::keep_on_termination();
  temporary_.clear();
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
    const int fd = create_file(*name);
    if (fd < 0) fail_to_open("Cannot write file " + *name + " !\n");
    auto child = platform::start_writing({"gzip", "-c"}, fd);
    platform::close_fd(fd);
    if (!child) {
      // Nothing will be written into the file.
      if (temporary_.empty())
        platform::remove_file(*name);
      else
        discard_temporary();
      fail_to_open("Cannot open gzip for output\n");
    }
    attach(std::make_unique<ChildSink>(*child, true), OutputKind::gzip);
  } else if (const OutputForm form = output_form_of(*name); form != OutputForm::postscript) {
    const int fd = create_file(*name);
    if (fd < 0) fail_to_open("Cannot write file " + *name + " !\n");
    // An EPS keeps the document in a scratch file beside its target until it is measured.
    const std::string folder = platform::folder_of(target_.empty() ? *name : target_);
    std::string problem;
    auto sink = start_conversion(form, page, {fd, *name, folder}, reporter_, problem);
    if (!sink) {
      discard_temporary();
      fail_to_open(problem);
    }
    attach(std::move(sink), OutputKind::converted);
    form_ = form;
  } else {
    const int fd = create_file(*name);
    if (fd < 0) fail_to_open("Cannot write file " + *name + " !\n");
    attach(std::make_unique<FdSink>(fd, true), OutputKind::file);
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
  if (sync_fd_ >= 0) {
    // Written beside the target: durable before it may replace the target.
    if (ok && !platform::sync_file(sync_fd_)) ok = false;
    platform::close_fd(sync_fd_);
    sync_fd_ = -1;
  }
  opened_ = false;
  if (!ok && !report.empty())
    reporter_.warning(report);
  else if (!ok && !reported)
    reporter_.warning("Problem writing to output file.\n");
  if (!ok) failed_ = true;
  return ok;
}

bool DocumentWriter::commit() {
  if (temporary_.empty()) return !failed_;
  if (failed_ || opened_) {
    discard_temporary();
    return false;
  }
  if (!platform::rename_file(temporary_, target_)) {
    reporter_.warning("Cannot write file " + target_ + " !\n");
    discard_temporary();
    failed_ = true;
    return false;
  }
  platform::keep_on_termination();
  temporary_.clear();
  return true;
}

}  // namespace quorix
