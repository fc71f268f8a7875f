// Resolving a data source's name into its kind, and opening it.
#include "text/data_source.h"

#include <utility>

#include "platform/platform.h"
#include "text/child_process_source.h"
#include "text/file_descriptor_source.h"
#include "text/memory_source.h"
#include "util/failure.h"
#include "util/file_names.h"

namespace quorix {

DataSource DataSource::resolve(std::string name) {
  if (name == "-") return DataSource(SourceKind::standard_input, std::move(name));
  // Where no command can be started, "<command" is only an odd file name.
  if (names_input_command(name) && platform::pipes_available()) {
    DataSource source(SourceKind::command, std::move(name));
    source.command_ = source.name_.substr(1);
    return source;
  }
  const SourceKind kind = has_gz_extension(name) ? SourceKind::gzip_file : SourceKind::plain_file;
  DataSource source(kind, std::move(name));
  source.path_ = source.name_;
  return source;
}

DataSource DataSource::in_memory(std::string text, std::string name) {
  DataSource source(SourceKind::memory, std::move(name));
  source.text_ = std::make_shared<const std::string>(std::move(text));
  return source;
}

std::optional<std::uint64_t> DataSource::plain_file_size() const {
  if (kind_ != SourceKind::plain_file) return std::nullopt;
  return platform::regular_file_size(path_);
}

std::unique_ptr<ByteSource> DataSource::open() const {
  switch (kind_) {
    case SourceKind::standard_input:
      return FileDescriptorSource::standard_input();
    case SourceKind::memory:
      return std::make_unique<MemorySource>(text_);
    case SourceKind::command: {
      // A command that fails has not delivered its data whole: the run fails with it.
      auto child = ChildProcessSource::start(
          platform::shell_command(command_), [name = name_](const platform::ChildEnd& end) {
            return "Input command " + name + " failed: " + child_end_text(end) + "\n";
          });
      if (!child) fail("Cannot open pipe " + name_ + "\n");
      return child;
    }
    case SourceKind::plain_file:
    case SourceKind::gzip_file:
      break;
  }
  // A file, plain or compressed, must open as a file before gzip is asked to read it.
  const int fd = platform::open_for_reading(path_);
  if (fd < 0) fail("File " + name_ + " does not exist!\n");
  if (platform::is_directory(path_)) {
    platform::close_fd(fd);
    fail("\nCannot open file " + name_ + " !\n");
  }
  if (kind_ == SourceKind::plain_file) return std::make_unique<FileDescriptorSource>(fd);
  platform::close_fd(fd);
  if (!platform::pipes_available())
    fail("Cannot decompress input --- pipes are not available on your system!\n");
  // The path reaches gzip as one argument after "--", never through a shell.
  auto gzip = ChildProcessSource::start(
      {"gzip", "-d", "-c", "--", path_},
      [name = name_](const platform::ChildEnd&) { return "Cannot decompress input " + name + "\n"; });
  if (!gzip) fail("Cannot open gzip\n");
  return gzip;
}

}  // namespace quorix
