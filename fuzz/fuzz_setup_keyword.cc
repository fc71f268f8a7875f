// libFuzzer harness: the keyword setup format, then the document it configures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/option_scanner.h"
#include "config/config.h"
#include "config/setup_keyword.h"
#include "fuzz_support.h"
#include "input/text_reader.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is a setup file after its version line: keys and values up to END. What it sets is
// then drawn over a small fixed data set, so that odd values reach the layout, axes and legend.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_input([&] {
    setup_reader.open_text(std::string(fuzz::as_text(data, size)));
    read_keyword_setup();
    setup_reader.close();
    settings.command_line = {"quorix", "setup.qrx"};
    reset_option_scanner(2);
    scan_options({});
    fuzz::require_complete_document(fuzz::draw_document(fuzz::sample_data));
  });
  return 0;
}
