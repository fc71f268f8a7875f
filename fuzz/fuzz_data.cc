// libFuzzer harness: the data file as the scan reader, the point reader and the map read it,
// under settings taken from the head of the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "config/config.h"
#include "config/option_scanner.h"
#include "fuzz_support.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// An input that begins with "-" carries option words on its first line (thinning, averaging,
// column formulas, logarithmic z, ranges, alignment, rods, compact form, autoscale, where scans
// end: --scans x, y or auto ...); the rest is the data file. Any other input is all data file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input = fuzz::as_text(bytes, size);
  std::string_view options, data = input;
  if (!input.empty() && input[0] == '-') {
    const std::size_t line_end = input.find('\n');
    options = input.substr(0, line_end);
    data = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
  }
  fuzz::run_input([&] {
    Config config;
    ArgumentList& args = config.run.command_line;
    args = {"quorix"};
    for (std::string& word : fuzz::split(options, ' '))
      if (!word.empty()) args.push_back(std::move(word));
    SilentReporter reporter;
    scan_options(config, {}, 1, reporter);
    // The autoscale pass, when the options ask for one, reads the data in memory as the map does.
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), std::string(data)));
  });
  return 0;
}
