// What the libFuzzer harnesses share: fatal reports that end one input instead of the process,
// clean global records for every input, and a document drawn into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::fuzz {

/// Thrown by the exit handler in place of ending the process; `run_input` catches it.
struct FuzzExit {
  int code;  ///< The exit code the program would have ended with.
};

/// Prepares the process once: installs the throwing exit handler, silences the console streams
/// (every input would otherwise print its reports) and gives up the controlling terminal, so that
/// the map's key poll never touches a developer's terminal.
void initialize();

/// Puts every process-wide record back to the state a run starts from.
void reset_globals();

/// Runs `body` for one input between two resets. A fatal report inside it ends the input, not the
/// process. Returns the exit code of a fatal report, or -1 when `body` returned normally.
template <typename Body>
int run_input(Body body) {
  reset_globals();
  int code = -1;
  try {
    body();
  } catch (const FuzzExit& exit) {
    code = exit.code;
  }
  if (std::getenv("QUORIX_FUZZ_TRACE") != nullptr)
    std::fprintf(stderr, "input ended with exit code %d\n", code);
  reset_globals();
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

/// Draws the whole document as a run does after configuration (default paper, layout, buffers,
/// prolog, header, map, closing), reading the data from `data` in memory and writing the document
/// into a string, which it returns. Never reads or writes a file of the input's choosing: the data
/// and output names of the settings are set aside first, and the autoscale pass is not run here.
std::string draw_document(std::string data);

/// Checks that `document` is whole: it ends as a complete page does. Aborts (a finding for the
/// fuzzer) when it does not.
void require_complete_document(const std::string& document);

}  // namespace quorix::fuzz
