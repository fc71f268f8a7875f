// The data source a name stands for, resolved once: its kind, what opening it needs, and the
// questions the program asks of a source's kind.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "text/byte_source.h"

namespace quorix {

/// Where the data come from.
enum class SourceKind {
  plain_file,      ///< A file read as it is.
  gzip_file,       ///< A file ending in ".gz", decompressed by gzip.
  standard_input,  ///< "-".
  command,         ///< "<command": the output of a command line run by the shell.
  memory,          ///< A text in memory (tests and fuzzing).
};

/// A data source as a value: its kind, the file's path, the command line or the text, and the
/// name as the user wrote it. Resolving looks at the name only; nothing is opened or looked at
/// on disk until `open`.
class DataSource {
 public:
  /// The source `name` stands for: "-" standard input, "<command" the output of the command, a
  /// name ending in ".gz" a file that gzip decompresses, anything else a file.
  static DataSource resolve(std::string name);
  /// The text `text` in memory, called `name` in reports.
  static DataSource in_memory(std::string text, std::string name = "(text)");

  SourceKind kind() const { return kind_; }
  /// The name as the user wrote it, for reports.
  const std::string& name() const { return name_; }
  /// The file to open (plain and gzip files); empty for other kinds.
  const std::string& path() const { return path_; }
  /// The command line run through the shell (commands); empty for other kinds.
  const std::string& command() const { return command_; }

  /// Whether the data can be read a second time from the beginning: files and texts can,
  /// standard input and a command's output are gone once read.
  bool can_read_twice() const {
    return kind_ != SourceKind::standard_input && kind_ != SourceKind::command;
  }
  /// Whether the data are a file on disk (plain or compressed): one that the document must not
  /// be written over.
  bool is_file() const { return kind_ == SourceKind::plain_file || kind_ == SourceKind::gzip_file; }
  /// Whether opening the source runs a command line through the shell.
  bool runs_command() const { return kind_ == SourceKind::command; }
  /// Whether the data are our standard input.
  bool reads_standard_input() const { return kind_ == SourceKind::standard_input; }
  /// The size of a plain file that is a regular file, against which the bytes read tell how far
  /// a reading has come; nothing for any other source (gzip's output is longer than its file, a
  /// pipe or a device has no size). Looks at the file now.
  std::optional<std::uint64_t> plain_file_size() const;

  /// Opens the source. Throws a `Failure` with the report when it cannot be opened: a file that
  /// cannot be opened "does not exist", a folder "cannot be opened", and gzip or the command
  /// that cannot be started. The source of gzip or of a command fails later, when it is read or
  /// finished, if the child fails (see `ChildProcessSource`).
  std::unique_ptr<ByteSource> open() const;

 private:
  DataSource(SourceKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

  SourceKind kind_;
  std::string name_;
  std::string path_;
  std::string command_;
  std::shared_ptr<const std::string> text_;  ///< The text of a source in memory.
};

}  // namespace quorix
