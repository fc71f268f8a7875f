// A copy of data that can be read only once, so that they can be read twice.
#pragma once

#include <string>

#include "text/data_source.h"

namespace quorix {

/// Data from standard input or from a command, copied into an unnamed file in the temporary
/// folder (TMPDIR, else /tmp): the autoscale pass and the map each read the copy from its
/// beginning. The file has no name in any folder, so nothing is left behind however the process
/// ends; it is gone when the copy is destroyed.
class DataCopy {
 public:
  DataCopy() = default;
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;
  ~DataCopy();

  /// Copies all the data of `source` (standard input or a command). Fails with a report when the
  /// temporary folder cannot take them.
  void make(const DataSource& source);

  /// The name under which the copy opens, from its beginning, as a data file.
  std::string name() const;

 private:
  int fd_ = -1;
};

}  // namespace quorix
