// Palettes: built-in tables and CPT files sampled into the table the document carries.
#include "render/palette.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/platform.h"
#include "render/document_writer.h"
#include "util/failure.h"

namespace quorix {
namespace {

PaletteColor mix(const PaletteColor& a, const PaletteColor& b, double f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

unsigned char byte_of(double component) {
  return static_cast<unsigned char>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

std::array<unsigned char, 3> bytes_of(const PaletteColor& c) {
  return {byte_of(c.r), byte_of(c.g), byte_of(c.b)};
}

}  // namespace

PaletteTable sample_palette(std::span<const PaletteColor> colors) {
  PaletteTable table;
  const double last = static_cast<double>(colors.size() - 1);
  for (int i = 0; i < palette_entries; ++i) {
    const double place = i * last / (palette_entries - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(place), colors.size() - 2);
    table[static_cast<std::size_t>(i)] =
        bytes_of(mix(colors[k], colors[k + 1], place - static_cast<double>(k)));
  }
  return table;
}

PaletteTable sample_palette(const CptPalette& palette, Range range_z, bool log_z) {
  const bool normalised = palette.normalised();
  const double low = palette.segments.front().z0;
  const bool hinged = normalised && palette.hard_hinge && low == -1;
  PaletteTable table;
  for (int i = 0; i < palette_entries; ++i) {
    const double v = static_cast<double>(i) / (palette_entries - 1);
    double z = v;  // a file from 0 to 1 follows the gray value itself
    if (hinged) {
      // The hinge at the file's z 0 stays at the data's z 0 where the range reaches across it.
      const double d = range_z.from + v * (range_z.to - range_z.from);
      if (!log_z && range_z.from < 0 && range_z.to > 0)
        z = d < 0 ? d / -range_z.from : d / range_z.to;
      else if (!log_z && range_z.to <= 0 && range_z.from < range_z.to)
        z = v < 1 ? v - 1 : std::nextafter(0.0, -1.0);  // the lower half's end, not the upper's start
    } else if (normalised) {
      if (low == -1) z = -1 + 2 * v;
    } else {
      z = range_z.from + v * (range_z.to - range_z.from);
      if (log_z) z = std::pow(10.0, z);
    }
    table[static_cast<std::size_t>(i)] = bytes_of(cpt_color(palette, z));
  }
  return table;
}

PaletteTable key_table(std::span<const CptKey> keys, const PaletteColor& other) {
  PaletteTable table;
  table.fill(bytes_of(other));
  for (std::size_t slot = 0; slot < keys.size() && slot < max_palette_keys; ++slot)
    table[slot] = bytes_of(keys[slot].color);
  return table;
}

namespace {

// The keys of a categorical palette that lie in the drawn range, at most `max_palette_keys`.
ResolvedPalette resolve_keys(const CptPalette& palette, const std::string& name, Range range_z,
                             bool log_z) {
  if (log_z)
    fail("Palette file " + name +
         " is categorical: its keys are z values, not the logarithms that -l draws\n");
  ResolvedPalette resolved;
  resolved.categorical = true;
  for (const CptKey& key : palette.keys) {
    const auto z = static_cast<double>(key.key);
    if (z >= range_z.from && z <= range_z.to) resolved.keys.push_back(key);
  }
  if (resolved.keys.size() > max_palette_keys)
    fail("Palette file " + name + " has " + std::to_string(resolved.keys.size()) +
         " keys in the z range; a map shows at most " + std::to_string(max_palette_keys) + "\n");
  resolved.missing = palette.missing;
  resolved.table = key_table(resolved.keys, palette.missing.value_or(default_missing_color));
  return resolved;
}

}  // namespace

ResolvedPalette resolve_palette(const std::string& value, Range range_z, bool log_z) {
  for (const BuiltinPalette& palette : builtin_palette_list())
    if (palette.name == value) return {sample_palette(palette.colors), std::nullopt};
  const platform::SmallFile file = platform::read_small_file(value, palette_file_limit);
  if (file.fault == platform::SmallFileFault::cannot_open) {
    std::string names;
    for (const BuiltinPalette& palette : builtin_palette_list())
      names.append(names.empty() ? "" : ", ").append(palette.name);
    fail("Palette " + value + " is neither a built-in palette (" + names +
         ") nor a readable CPT file\n");
  }
  if (file.fault != platform::SmallFileFault::none)
    fail("Palette file " + value + " " +
         platform::small_file_fault_text(file.fault, palette_file_limit) + "\n");
  const CptPalette palette = parse_cpt(file.text, value);
  if (palette.categorical()) return resolve_keys(palette, value, range_z, log_z);
  return {sample_palette(palette, range_z, log_z), palette.missing, {}, false};
}

// The gray value v picks the place t = 255 v in the table; /g mixes the entries floor(t) and the
// next one, component by component (qxc leaves "c f k+1" from "f k").
void write_palette(DocumentWriter& out, const PaletteTable& table, bool keyed) {
  static constexpr char hex[] = "0123456789abcdef";
  out << "/qxP <";
  int count = 0;
  for (const auto& entry : table)
    for (const unsigned char c : entry) {
      if (count++ % 32 == 0) out << '\n';
      out << hex[c >> 4] << hex[c & 15];
    }
  out << "\n> def\n";
  if (keyed) {
    // The entry of the nearest key's gray value, unmixed: each key keeps its exact colour.
    out << "/g {dup 0 lt {pop 0} if dup 1 gt {pop 1} if " << max_palette_keys
        << " mul round cvi 3 mul\n"
        << "  qxP 1 index get 255 div qxP 2 index 1 add get 255 div qxP 4 -1 roll 2 add get 255 div\n"
        << "  setrgbcolor}B\t% palette\n";
    return;
  }
  out << "/qxc {qxP 1 index get qxP 2 index 3 add get 1 index sub 3 index mul add 255 div\n"
      << "  3 1 roll 1 add}B\n"
      << "/g {dup 0 lt {pop 0} if dup 1 gt {pop 1} if " << palette_entries - 1
      << " mul dup floor cvi\n"
      << "  dup " << palette_entries - 2 << " gt {pop " << palette_entries - 2
      << "} if exch 1 index sub exch 3 mul\n"
      << "  qxc qxc qxc pop pop setrgbcolor}B\t% palette\n";
}

}  // namespace quorix
