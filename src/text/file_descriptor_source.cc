// Reading a file descriptor: a file we opened, or standard input.
#include "text/file_descriptor_source.h"

#include "platform/platform.h"

namespace quorix {

std::unique_ptr<FileDescriptorSource> FileDescriptorSource::standard_input() {
  return std::unique_ptr<FileDescriptorSource>(new FileDescriptorSource(0, false));
}

long FileDescriptorSource::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return 0;
  return platform::read_some(fd_, buffer, size);
}

bool FileDescriptorSource::close() {
  if (fd_ >= 0 && owned_) platform::close_fd(fd_);
  fd_ = -1;
  return true;
}

}  // namespace quorix
