#include "platform/spool.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/child_process.h"
#include "platform/output_file.h"
#include "util/failure.h"

namespace quorix::platform {
namespace {

// The pieces a file is read back in, and the most text kept in memory between writes to it.
constexpr std::size_t piece_size = 64 * 1024;

[[noreturn]] void fail_spool(const char* doing) {
  fail(std::string("Cannot ") + doing + " the temporary file of the contour lines: " +
       std::strerror(errno) + "\n");
}

}  // namespace

Spool::Spool(std::size_t memory_limit) : memory_limit_(memory_limit) {}

Spool::~Spool() {
  if (file_ != nullptr) std::fclose(file_);
}

void Spool::write(std::string_view text) {
  buffer_.append(text);
  size_ += text.size();
  if (file_ != nullptr ? buffer_.size() >= piece_size : buffer_.size() > memory_limit_) spill();
}

void Spool::spill() {
  if (file_ == nullptr) {
    // An unnamed file in the scratch folder: nobody else can open it, no child inherits it,
    // and it is gone when the program ends, however it ends.
    const int fd = create_unnamed_file(temporary_folder());
    if (fd < 0) fail_spool("make");
    file_ = fdopen(fd, "w+b");
    if (file_ == nullptr) {
      close(fd);
      fail_spool("make");
    }
  }
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    fail_spool("write");
  buffer_.clear();
  // What a file holds now needs no memory any more.
  if (buffer_.capacity() > 2 * piece_size) buffer_.shrink_to_fit();
}

void Spool::drain(const std::function<void(std::string_view)>& take) {
  if (file_ != nullptr) {
    spill();
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) fail_spool("read");
    std::string piece(piece_size, '\0');
    for (;;) {
      const std::size_t got = std::fread(piece.data(), 1, piece.size(), file_);
      if (got > 0) take(std::string_view(piece.data(), got));
      if (got < piece.size()) break;
    }
    if (std::ferror(file_)) fail_spool("read");
    std::fclose(file_);
    file_ = nullptr;
  } else if (!buffer_.empty()) {
    take(buffer_);
  }
  buffer_.clear();
  size_ = 0;
}

}  // namespace quorix::platform
