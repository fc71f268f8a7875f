// What the names of the data source and the document's destination say about them.
#pragma once

#include <string_view>

namespace quorix {

/// Whether a file name ends in ".gz": the file is read or written through gzip.
constexpr bool has_gz_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && name.substr(dot) == ".gz";
}

/// Whether an output name is "|command": the document is piped into a command.
constexpr bool names_output_pipe(std::string_view name) {
  return !name.empty() && name.front() == '|';
}

/// Whether a data source name is "<command": the data are the output of a command.
constexpr bool names_input_command(std::string_view name) {
  return !name.empty() && name.front() == '<';
}

}  // namespace quorix
