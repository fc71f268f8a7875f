// What the libFuzzer harnesses share: a failure that ends one input instead of the process, and a
// whole run drawn into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "util/failure.h"

namespace quorix::fuzz {

/// Prepares the process once: silences the console streams (every input would otherwise print
/// its reports) and gives up the controlling terminal, so that the map's key poll never touches a
/// developer's terminal.
void initialize();

/// Runs `body` for one input. Every input builds the objects it needs inside `body`; a `Failure`
/// thrown there ends the input, not the process (any other exception is left to the fuzzer as a
/// finding). Returns the exit code of the failure, or -1 when `body` returned normally.
template <typename Body>
int run_input(Body body) {
  int code = -1;
  const bool trace = std::getenv("QUORIX_FUZZ_TRACE") != nullptr;
  try {
    body();
  } catch (const Failure& failure) {
    code = failure.exit_code;
    if (trace)
      std::fprintf(stderr, "failure on %s: %s", failure.stream == ConsoleStream::out ? "out" : "err",
                   failure.message.c_str());
  }
  if (trace) std::fprintf(stderr, "input ended with exit code %d\n", code);
  return code;
}

/// The bytes of a fuzz input as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Splits `text` at `separator` into words (empty words kept).
std::vector<std::string> split(std::string_view text, char separator);

/// A small data file: two note lines, then four scans of five points with five columns each.
extern const char* const sample_data;

/// Draws the whole document of a run settled with `config` (as after its options), reading the
/// data from `data` in memory (the autoscale pass too, when the options ask for one) and writing
/// the document into a string, which it returns. Never reads or writes a file of the input's
/// choosing: the data and output names of `config` are set aside first, and the run does not read
/// a setup file or a command line. A failure of the run is thrown on.
std::string draw_document(Config config, std::string data);

/// Checks that `document` is whole: it ends as a complete page does. Aborts (a finding for the
/// fuzzer) when it does not.
void require_complete_document(const std::string& document);

}  // namespace quorix::fuzz
