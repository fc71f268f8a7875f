// Death-test helpers: the exact text of a fatal report, and which console stream carried it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace quorix::test {

/// The console stream a report is meant for.
enum class Stream { out, err };

/// A regular expression that matches exactly `text` and nothing around it.
inline std::string exactly(std::string_view text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

/// Call first inside a death statement: afterwards only `stream` reaches the error stream that the
/// death test matches, and the other console stream is discarded. So a report on the wrong stream
/// fails the match.
inline void capture_only(Stream stream) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  if (stream == Stream::out) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
  } else {
    ::dup2(nowhere, STDOUT_FILENO);
  }
  ::close(nowhere);
}

}  // namespace quorix::test
