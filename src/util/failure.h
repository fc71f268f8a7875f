// The failure that ends a run: raised where a fault is found, reported once at the top.
#pragma once

#include <string>
#include <utility>

namespace quorix {

/// The console stream a report goes to.
enum class ConsoleStream { out, err };

/// A fault that ends the run. The code that finds it throws it; the program's entry writes
/// `message` to `stream`, closes what the run owns (the partial document is flushed) and returns
/// `exit_code`. A failure with exit code 0 ends the run early without a fault (the usage screen).
struct Failure {
  std::string message;
  ConsoleStream stream = ConsoleStream::err;
  int exit_code = 1;
};

/// Throws a failure with exit code 1 whose report goes to the error stream.
[[noreturn]] inline void fail(std::string message) { throw Failure{std::move(message)}; }

/// Throws a failure with exit code 1 whose report goes to standard output.
[[noreturn]] inline void fail_on_out(std::string message) {
  throw Failure{std::move(message), ConsoleStream::out};
}

}  // namespace quorix
