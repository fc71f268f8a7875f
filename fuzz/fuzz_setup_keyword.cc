// libFuzzer harness: the keyword setup format, then the document it configures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "config/option_scanner.h"
#include "config/config.h"
#include "config/setup_keyword.h"
#include "fuzz_support.h"
#include "text/text_reader.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is a setup file after its version line: keys and values up to END. What it sets is
// then drawn over a small fixed data set, so that odd values reach the layout, axes and legend.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_input([&] {
    SilentReporter reporter;
    Config config;
    TextReader reader;
    reader.open_text(std::string(fuzz::as_text(data, size)));
    read_keyword_setup(reader, config, reporter);
    reader.close();
    config.run.command_line = {"quorix", "setup.qrx"};
    scan_options(config, {}, 2, reporter);
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), fuzz::sample_data));
  });
  return 0;
}
