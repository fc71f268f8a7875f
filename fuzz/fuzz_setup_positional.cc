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
#include "text/text_reader.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is a whole positional setup file. Its option words are scanned as a run scans them,
// before an empty command line, and the result is drawn over a small fixed data set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_input([&] {
    SilentReporter reporter;
    Config config;
    TextReader reader;
    reader.open_text(std::string(fuzz::as_text(data, size)));
    std::string first;
    reader.read_word(first, setup_word_keep);
    const ArgumentList extra_options =
        read_positional_setup(reader, config, "setup.qrx", std::move(first), reporter);
    reader.close();
    config.run.command_line = {"quorix", "setup.qrx"};
    const int next_index = scan_options(config, extra_options, 2, reporter);
    require_no_leftover(config.run.command_line, next_index);
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), fuzz::sample_data));
  });
  return 0;
}
