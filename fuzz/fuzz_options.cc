// libFuzzer harness: the option scanner and option table over arbitrary argument lists, then the
// document the options configure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "config/option_scanner.h"
#include "config/config.h"
#include "fuzz_support.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is the argument list, its words separated by NUL bytes. A first word that is not an
// option stands for a setup file, which is not read: the scan then starts after it, as in a run.
// The configured run is drawn over a small fixed data set in memory (files are left out).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_input([&] {
    SilentReporter reporter;
    Config config;
    ArgumentList& args = config.run.command_line;
    args = {"quorix"};
    if (size > 0) {
      for (std::string& word : fuzz::split(fuzz::as_text(data, size), '\0'))
        args.push_back(std::move(word));
    }
    const bool setup_named =
        args.size() > 1 && !args[1].empty() && args[1][0] != '-' && args[1][0] != '/';
    const int next_index = scan_options(config, {}, setup_named ? 2 : 1, reporter);
    if (!setup_named) require_input_file(config);
    require_no_leftover(config.run.command_line, next_index);
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), fuzz::sample_data));
  });
  return 0;
}
