// libFuzzer harness: the positional setup format with its option words, then the document it
// configures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "config/option_scanner.h"
#include "config/config.h"
#include "config/setup_file.h"
#include "config/setup_positional.h"
#include "fuzz_support.h"
#include "input/text_reader.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is a whole positional setup file. Its option words are scanned as a run scans them,
// before an empty command line, and the result is drawn over a small fixed data set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_input([&] {
    setup_reader.open_text(std::string(fuzz::as_text(data, size)));
    std::string first;
    setup_reader.read_word(first, setup_word_keep);
    const ArgumentList extra_options = read_positional_setup("setup.qrx", std::move(first));
    setup_reader.close();
    settings.command_line = {"quorix", "setup.qrx"};
    reset_option_scanner(2);
    scan_options(extra_options);
    require_no_leftover();
    fuzz::require_complete_document(fuzz::draw_document(fuzz::sample_data));
  });
  return 0;
}
