// The reader's sources, buffer, line primitives and reports.
#include "reader/setup_reader.h"

#include <cstring>
#include <iostream>
#include <utility>

#include "util/console.h"

namespace quorix {

SetupReader setup_reader;

namespace {

// A quarter MiB: large reads from the file, few calls into the system.
constexpr std::size_t buffer_size = 1 << 18;

// Longest run of characters that discarding the rest of a line consumes. Longer lines are split
// here, and their remainder is read as the next line.
constexpr std::size_t line_skip_limit = 32535;

bool has_gz_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "gz") == 0;
}

[[noreturn]] void fatal(const std::string& message) {
  std::cerr << message;
  exit_program(1);
}

void close_reader_at_exit() { setup_reader.close(); }

}  // namespace

SetupReader::SetupReader() : buffer_(new char[buffer_size]), capacity_(buffer_size) {}

SetupReader::~SetupReader() { close(); }

void SetupReader::open(const std::string& name) {
  close();
  add_exit_cleanup(close_reader_at_exit);
  if (name == "-") {
    fd_ = 0;
    return;
  }
  if (!name.empty() && name[0] == '<' && platform::pipes_available()) {
    auto child = platform::start_reading(platform::shell_command(name.substr(1)));
    if (!child) fatal("Cannot open pipe " + name + "\n");
    pipe_ = *child;
    fd_ = child->fd;
    return;
  }
  const int fd = platform::open_for_reading(name);
  if (fd < 0) fatal("File " + name + " does not exist!\n");
  if (platform::is_directory(name)) {
    platform::close_fd(fd);
    fatal("\nCannot open file " + name + " !\n");
  }
  if (has_gz_extension(name)) {
    platform::close_fd(fd);
    if (!platform::pipes_available())
      fatal("Cannot decompress input --- pipes are not available on your system!\n");
    // The name reaches gzip as one argument after "--", never through a shell.
    auto child = platform::start_reading({"gzip", "-d", "-c", "--", name});
    if (!child) fatal("Cannot open gzip\n");
    pipe_ = *child;
    fd_ = child->fd;
    gzip_name_ = name;
    return;
  }
  fd_ = fd;
  owns_fd_ = true;
}

void SetupReader::open_text(std::string text) {
  close();
  memory_ = std::make_unique<std::string>(std::move(text));
}

void SetupReader::close() {
  if (pipe_.pid >= 0) {
    platform::finish_child(pipe_);  // closes our end too
  } else if (owns_fd_) {
    platform::close_fd(fd_);
  }
  pipe_ = platform::Child{};
  fd_ = -1;
  owns_fd_ = false;
  memory_.reset();
  memory_pos_ = 0;
  gzip_name_.clear();
  pos_ = end_ = 0;
  eof_ = fail_ = source_done_ = false;
  line_number = 1;
}

bool SetupReader::refill() {
  if (pos_ < end_) return true;
  pos_ = end_ = 0;
  if (ensure(1) > 0) return true;
  eof_ = true;
  return false;
}

std::size_t SetupReader::ensure(std::size_t count) {
  if (end_ - pos_ >= count || source_done_) return end_ - pos_;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (end_ < count && end_ < capacity_) {
    long got = 0;
    if (memory_ != nullptr) {
      const std::size_t size = std::min(capacity_ - end_, memory_->size() - memory_pos_);
      std::memcpy(buffer_.get() + end_, memory_->data() + memory_pos_, size);
      memory_pos_ += size;
      got = static_cast<long>(size);
    } else if (fd_ >= 0) {
      got = platform::read_some(fd_, buffer_.get() + end_, capacity_ - end_);
      if (got < 0) report_read_error();  // the device failed under us
    }
    if (got == 0) {
      source_done_ = true;
      // gzip has written all it will: a damaged or cut file shows only in its exit status, and
      // a partial map from it must not pass for the whole file.
      if (!gzip_name_.empty()) {
        fd_ = -1;
        if (!platform::finish_child(pipe_)) fatal("Cannot decompress input " + gzip_name_ + "\n");
      }
      break;
    }
    end_ += static_cast<std::size_t>(got);
  }
  return end_ - pos_;
}

void SetupReader::skip_whitespace_run() {
  for (;;) {
    while (pos_ < end_) {
      const char c = buffer_[pos_];
      if (!is_space(static_cast<unsigned char>(c))) return;
      if (c == '\n') ++line_number;
      ++pos_;
    }
    if (!refill()) return;
  }
}

bool SetupReader::at_line_end_after_blanks() {
  for (;;) {
    const int c = peek();
    if (c == '\n') return true;
    if (c < 0 || !is_space(c)) return false;
    ++pos_;
  }
}

bool SetupReader::at_file_end() {
  skip_whitespace();
  return peek() < 0;
}

void SetupReader::ignore_line(std::size_t limit) {
  // At the end of the data there is no line to discard: the reader fails, and the next attempt
  // is reported by the callers that check.
  if (pos_ == end_ && !refill()) {
    fail_ = true;
    return;
  }
  while (limit > 0) {
    if (pos_ == end_ && !refill()) return;
    const std::size_t span = std::min(limit, end_ - pos_);
    const void* found = std::memchr(buffer_.get() + pos_, '\n', span);
    if (found != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get()) + 1;
      return;
    }
    pos_ += span;
    limit -= span;
  }
}

void SetupReader::skip_rest_of_line() {
  if (fail_) report_read_error();
  ignore_line(line_skip_limit);
  ++line_number;
}

void SetupReader::end_line() {
  if (fail_) report_read_error();
  if (!at_line_end()) {
    const int c = get();
    if (c >= 0 && !is_comment_char(c))
      report_at_line("Extra parameter given (del it or comment it)");
  }
  ignore_line(line_skip_limit);
  ++line_number;
}

void SetupReader::skip_comment_lines() {
  for (;;) {
    if (peek() < 0) return;
    skip_whitespace();
    const int c = peek();
    if (c < 0 || !is_comment_char(c)) return;
    ignore_line(line_skip_limit);
    ++line_number;
  }
}

void SetupReader::report_read_error() {
  fatal("There is an ERROR on line " + std::to_string(line_number) + " !\n");
}

void SetupReader::report_at_line(std::string_view message) {
  fatal(std::string(message) + " [ line " + std::to_string(line_number) + " ]\n");
}

void SetupReader::report_required(std::string_view what) {
  fatal(std::string(what) + " required on line " + std::to_string(line_number) + " !\n");
}

void SetupReader::report_wrong(std::string_view what) {
  fatal("Wrong " + std::string(what) + " on line " + std::to_string(line_number) + "\n");
}

void report_out_of_memory() { fatal("NOT ENOUGH MEMORY!\n"); }

}  // namespace quorix
