// libFuzzer harness: the colour of --missing-color and missing_color:, against a plain reading of
// the three spellings with the standard conversions. A colour read wrongly would paint the
// missing cells in another colour; a fault must name the text it refuses.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/color_value.h"

using namespace quorix;

namespace {

std::optional<RgbColor> reference(const std::string& text) {
  if (text.size() == 7 && text[0] == '#' &&
      text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
    const long value = std::strtol(text.c_str() + 1, nullptr, 16);
    return RgbColor{static_cast<int>(value >> 16), static_cast<int>(value >> 8 & 255),
                    static_cast<int>(value & 255)};
  }
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  if (fields.size() == 3) {
    int parts[3];
    for (int k = 0; k < 3; ++k) {
      const std::string& f = fields[static_cast<std::size_t>(k)];
      if (f.empty() || f.size() > 3 || f.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      parts[k] = static_cast<int>(std::strtol(f.c_str(), nullptr, 10));
      if (parts[k] > 255) return std::nullopt;
    }
    return RgbColor{parts[0], parts[1], parts[2]};
  }
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "black") return RgbColor{0, 0, 0};
  if (lower == "white") return RgbColor{255, 255, 255};
  if (lower == "gray" || lower == "grey") return RgbColor{128, 128, 128};
  if (lower == "red") return RgbColor{255, 0, 0};
  if (lower == "green") return RgbColor{0, 128, 0};
  if (lower == "blue") return RgbColor{0, 0, 255};
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ColorValue got = parse_color(text);
  const std::optional<RgbColor> want = reference(text);
  if (got.color != want) {
    std::fprintf(stderr, "text [%s]: got %s, want %s\n", text.c_str(),
                 got.color ? "a colour" : "none", want ? "a colour" : "none");
    std::abort();
  }
  // A colour comes without a fault; a fault names the text it refuses.
  if (got.color ? !got.fault.empty() : got.fault.empty() || got.fault.find(text) == std::string::npos) {
    std::fprintf(stderr, "text [%s]: fault [%s]\n", text.c_str(), got.fault.c_str());
    std::abort();
  }
  return 0;
}
