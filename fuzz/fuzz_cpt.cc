// libFuzzer harness: palette files. Whatever the text, reading it either fails with a message that
// names the file (and the line, unless the whole file lacks a range), or gives contiguous segments
// with colours from 0 to 1 that sample into a table over any z range (colours mixed in HSV
// included), or sorted, distinct keys with colours from 0 to 1. Read from a file, the text gives
// the same palette or the same report; grown past the limit, the file is refused before it is
// read, as every device, FIFO and folder is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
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

/// The report that reading the palette file `name` ends with; empty when it was read.
std::string report_of_file(const std::string& name) {
  std::string message;
  fuzz::run_input([&] {
    try {
      resolve_palette(name, Range{-3, 5}, false);
    } catch (const Failure& failure) {
      message = failure.message;
      throw;
    }
  });
  return message;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  fuzz::within_seconds(10, [] {
    for (const std::string& name : fuzz::special_files())
      if (report_of_file(name).find("Palette file " + name + " is ") != 0)
        broken("a special file was read as a palette", name);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  const std::string path = fuzz::write_scratch_file("f.cpt", text);
  std::string message;
  PaletteTable table{};
  bool categorical = false;  // its table depends on the keys in the z range: not compared below
  const int code = fuzz::run_input([&] {
    try {
      const CptPalette palette = parse_cpt(text, path);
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
        categorical = true;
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
      table = sample_palette(palette, Range{-3, 5}, false);
      sample_palette(palette, Range{2, 2}, false);
      sample_palette(palette, Range{-7, -2}, false);
      sample_palette(palette, Range{0, 3}, false);
    } catch (const Failure& failure) {
      message = failure.message;
      throw;
    }
  });
  if (code != -1 &&
      (code != 1 || !message.starts_with("Palette file " + path) || !message.ends_with("\n")))
    broken("unexpected failure", text);

  // The same text read from its file.
  std::string from_file;
  if (categorical)
    from_file = message;
  else
    fuzz::run_input([&] {
    try {
      if (resolve_palette(path, Range{-3, 5}, false).table != table)
        broken("the file gives another table than its text", text);
    } catch (const Failure& failure) {
      from_file = failure.message;
      throw;
    }
  });
  if (from_file != message) broken("the file is reported otherwise than its text", text);

  fuzz::grow_file(path, palette_file_limit + 1);
  fuzz::require_refusal(report_of_file(path),
                        "Palette file " + path + " is larger than 1 MB (1048576 bytes)\n");
  return 0;
}
