// Copying data that can be read only once into an unnamed temporary file.
#include "input/data_copy.h"

#include <cstdlib>

#include "platform/child_process.h"
#include "platform/platform.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {

DataCopy::~DataCopy() {
  if (fd_ >= 0) platform::close_fd(fd_);
}

void DataCopy::make(const DataSource& source) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  fd_ = platform::create_unnamed_file(folder);
  if (fd_ < 0)
    fail("Cannot copy the data of " + source.name() +
         " to read them twice: no file can be made in " + folder + "\n");
  // Through the text reader, so that a source that fails is reported as when the map reads it.
  TextReader reader;
  reader.open(source);
  for (std::string_view chunk = reader.take_buffered(); !chunk.empty();
       chunk = reader.take_buffered()) {
    if (!platform::write_all(fd_, chunk.data(), chunk.size()))
      fail("Cannot copy the data of " + source.name() + " to read them twice: " + folder +
           " is full or cannot be written\n");
  }
  reader.close();
}

std::string DataCopy::name() const { return platform::name_of_open_file(fd_); }

}  // namespace quorix
