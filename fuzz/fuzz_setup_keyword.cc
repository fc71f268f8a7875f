// libFuzzer harness: the keyword setup format read from its file, then the document it configures.
// Grown past the limit, the file is refused before it is read, as every device, FIFO and folder
// is, and a command that gives more is cut off.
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
  // Comment lines without end: the reader would read on for ever.
  fuzz::require_setup_refusals("<echo quorix_version: 1; yes \\#");
  return 0;
}

// The input is a setup file after its version line: keys and values up to END. What it sets is
// then drawn over a small fixed data set, so that odd values reach the layout, axes and legend.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::write_scratch_file(
      "setup.qrx", "quorix_version: 1\n" + std::string(fuzz::as_text(data, size)));
  fuzz::run_input([&] {
    SilentReporter reporter;
    Config config;
    read_setup_file(path, config, reporter);
    config.run.command_line = {"quorix", "setup.qrx"};
    scan_options(config, {}, 2, reporter);
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), fuzz::sample_data));
  });
  fuzz::grow_file(path, setup_file_limit + 1);
  fuzz::require_refusal(fuzz::report_of_setup(path),
                        "\nSetup file " + path + " is larger than 1 MB (1048576 bytes)\n");
  return 0;
}
