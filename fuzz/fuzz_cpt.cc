// libFuzzer harness: palette files. Whatever the text, reading it either fails with a message that
// names the file (and the line, unless the whole file lacks a range), or gives contiguous segments
// with colours from 0 to 1 that sample into a table over any z range (colours mixed in HSV
// included), or sorted, distinct keys with colours from 0 to 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "render/palette.h"

using namespace quorix;

namespace {

[[noreturn]] void broken(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\ntext: [%s]\n", what, text.c_str());
  std::abort();
}

bool in_unit(const PaletteColor& c) {
  return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  std::string message;
  const int code = fuzz::run_input([&] {
    try {
      const CptPalette palette = parse_cpt(text, "f.cpt");
      for (const auto& extra : {palette.below, palette.above, palette.missing})
        if (extra && !in_unit(*extra)) broken("B, F or N colour out of range", text);
      if (palette.categorical()) {
        if (!palette.segments.empty()) broken("keys and segments together", text);
        for (std::size_t k = 0; k < palette.keys.size(); ++k) {
          if (k > 0 && !(palette.keys[k - 1].key < palette.keys[k].key))
            broken("keys not sorted or repeated", text);
          if (!in_unit(palette.keys[k].color)) broken("key colour out of range", text);
        }
        key_table(palette.keys, PaletteColor{});
        return;
      }
      if (palette.segments.empty()) broken("no segments", text);
      double end = palette.segments.front().z0;
      for (const CptSegment& s : palette.segments) {
        if (s.z0 != end || s.z1 < s.z0 || !std::isfinite(s.z1))
          broken("segments not contiguous", text);
        if (!in_unit(s.color0) || !in_unit(s.color1)) broken("colour out of range", text);
        end = s.z1;
      }
      // Colours mixed in the file's model stay colours, at the ends, between them and beyond.
      const double first = palette.segments.front().z0;
      for (const double f : {-0.5, 0.0, 0.25, 0.5, 0.999, 1.0, 1.5}) {
        const double z = first + f * (end - first);
        if (!std::isfinite(z)) continue;
        const PaletteColor c = cpt_color(palette, z);
        const auto near = [](double v) { return v >= -1e-12 && v <= 1 + 1e-12; };
        if (!near(c.r) || !near(c.g) || !near(c.b)) broken("mixed colour out of range", text);
      }
      // Stretched over ranges across, above and below z 0 (a hinge applies to each differently).
      sample_palette(palette, Range{-1e300, 1e300}, false);
      sample_palette(palette, Range{-3, 5}, true);
      sample_palette(palette, Range{2, 2}, false);
      sample_palette(palette, Range{-7, -2}, false);
      sample_palette(palette, Range{0, 3}, false);
    } catch (const Failure& failure) {
      message = failure.message;
      throw;
    }
  });
  if (code != -1 &&
      (code != 1 || !message.starts_with("Palette file f.cpt") || !message.ends_with("\n")))
    broken("unexpected failure", text);
  return 0;
}
