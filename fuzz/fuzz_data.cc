// libFuzzer harness: the data file as the scan reader, the point reader and the map read it,
// under settings taken from the head of the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "input/autoscale.h"
#include "config/option_scanner.h"
#include "config/config.h"
#include "formula/function_table.h"
#include "fuzz_support.h"

using namespace quorix;

namespace {

// The autoscale pass opens its data by name; it gets a file of this process's own.
std::string autoscale_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  const char* folder = std::getenv("TMPDIR");
  autoscale_file = std::string(folder != nullptr ? folder : "/tmp") + "/quorix_fuzz_data_" +
                   std::to_string(getpid());
  std::atexit([] { std::remove(autoscale_file.c_str()); });
  return 0;
}

// An input that begins with "-" carries option words on its first line (thinning, averaging,
// column formulas, logarithmic z, ranges, alignment, rods, compact form, autoscale ...); the rest
// is the data file. Any other input is all data file.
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
    ArgumentList& args = config.command_line;
    args = {"quorix"};
    for (std::string& word : fuzz::split(options, ' '))
      if (!word.empty()) args.push_back(std::move(word));
    scan_options(config, {}, 1);
    if (config.autoscale.any()) {
      // The pass reads this process's own copy of the data, never a file the options name.
      std::ofstream(autoscale_file, std::ios::binary | std::ios::trunc) << data;
      config.input_file = autoscale_file;
      // (A run hands the generator on from this pass to the map; here the map starts afresh,
      // which changes only what random() gives.)
      FormulaRandom random;
      const DataRanges ranges = run_autoscale(config, random);
      config.range_x = ranges.x;
      config.range_y = ranges.y;
      config.range_z = ranges.z;
    }
    fuzz::require_complete_document(fuzz::draw_document(std::move(config), std::string(data)));
  });
  return 0;
}
