// libFuzzer harness: the positional setup format with its option words, read from its file, then
// the document it configures. Grown past the limit, the file is refused before it is read, as
// every device, FIFO and folder is, and a command that gives more is cut off.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "config/config.h"
#include "config/option_scanner.h"
#include "config/setup_file.h"
#include "fuzz_files.h"
#include "fuzz_setup_files.h"
#include "fuzz_support.h"

using namespace quorix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  // One word of two megabytes: the reader keeps a little of it and reads on to its end.
  fuzz::require_setup_refusals("<head -c 2000000 /dev/zero");
  return 0;
}

// The input is a whole positional setup file. Its option words are scanned as a run scans them,
// before an empty command line, and the result is drawn over a small fixed data set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::write_scratch_file("setup.qrx", fuzz::as_text(data, size));
  fuzz::run_input([&] {
    SilentReporter reporter;
    Config config;
    const ArgumentList extra_options = read_setup_file(path, config, reporter);
    config.run.command_line = {"quorix", "setup.qrx"};
    const int next_index = scan_options(config, extra_options, 2, reporter);
    require_no_leftover(config.run.command_line, next_index);
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), fuzz::sample_data));
  });
  fuzz::grow_file(path, setup_file_limit + 1);
  fuzz::require_refusal(fuzz::report_of_setup(path),
                        "\nSetup file " + path + " is larger than 1 MB (1048576 bytes)\n");
  return 0;
}
