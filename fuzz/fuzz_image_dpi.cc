// libFuzzer harness: the resolution of the image form, against a plain reading of the text with
// the standard conversion. A resolution read wrongly would size the image wrongly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/option_values.h"
#include "fuzz_support.h"

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int> got = parse_whole_in_range(text, min_image_dpi, max_image_dpi);
  // The reference: digits and nothing else, read by strtol (which saturates a number too long
  // for it), inside the range.
  std::optional<int> want;
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value >= min_image_dpi && value <= max_image_dpi) want = static_cast<int>(value);
  }
  if (got != want) {
    std::fprintf(stderr, "text [%s]: got %d, want %d\n", text.c_str(), got.value_or(-1),
                 want.value_or(-1));
    std::abort();
  }
  return 0;
}
