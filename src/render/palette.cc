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

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::optional<double> number_of(std::string_view field) {
  double value = 0;
  const char* const end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

/// Reads the faults of one CPT file, each naming its line.
class CptLines {
 public:
  explicit CptLines(std::string_view source) : source_(source) {}

  [[noreturn]] void reject(std::string_view what) const {
    std::string message = "Palette file ";
    message.append(source_).append(", line ").append(std::to_string(line_number)).append(": ");
    message.append(what).append("\n");
    fail(message);
  }

  double z_of(std::string_view field) const {
    const std::optional<double> z = number_of(field);
    if (!z) reject(std::string(field).append(" is not a z value"));
    return *z;
  }

  // colour = red green blue, each a number from 0 to 255
  PaletteColor color_of(std::span<const std::string_view> fields) const {
    double parts[3];
    for (int i = 0; i < 3; ++i) {
      const std::optional<double> v = number_of(fields[static_cast<std::size_t>(i)]);
      if (!v || *v < 0 || *v > 255)
        reject(std::string(fields[static_cast<std::size_t>(i)])
                   .append(" is not a colour component from 0 to 255"));
      parts[i] = *v / 255;
    }
    return {parts[0], parts[1], parts[2]};
  }

  int line_number = 0;

 private:
  std::string_view source_;
};

PaletteColor mix(const PaletteColor& a, const PaletteColor& b, double f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

unsigned char byte_of(double component) {
  return static_cast<unsigned char>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

std::array<unsigned char, 3> bytes_of(const PaletteColor& c) {
  return {byte_of(c.r), byte_of(c.g), byte_of(c.b)};
}

// The colour of z in a CPT palette.
PaletteColor cpt_color(const CptPalette& palette, double z) {
  const CptSegment& first = palette.segments.front();
  const CptSegment& last = palette.segments.back();
  if (z < first.z0) return palette.below.value_or(first.color0);
  if (z > last.z1) return palette.above.value_or(last.color1);
  for (const CptSegment& segment : palette.segments) {
    if (z > segment.z1) continue;
    const double width = segment.z1 - segment.z0;
    return width > 0 ? mix(segment.color0, segment.color1, (z - segment.z0) / width)
                     : segment.color1;
  }
  return last.color1;
}

}  // namespace

// file = { line }
// line = [ segment | ("B" | "F" | "N") colour ] [ "#" comment ]
// segment = z0 colour z1 colour [ "L" | "U" | "B" | ";" label ]
CptPalette parse_cpt(std::string_view text, std::string_view source) {
  CptPalette palette;
  CptLines lines(source);
  while (!text.empty()) {
    ++lines.line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
      const std::string_view comment = line.substr(hash);
      if (comment.find("COLOR_MODEL") != std::string_view::npos &&
          comment.find("RGB") == std::string_view::npos)
        lines.reject("only the RGB colour model is read");
      line = line.substr(0, hash);
    }
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    const std::string_view key = fields[0];
    if (key == "B" || key == "F" || key == "N") {
      if (fields.size() != 4)
        lines.reject(std::string(key).append(" takes three colour components"));
      const PaletteColor color = lines.color_of(std::span(fields).subspan(1, 3));
      (key == "B" ? palette.below : key == "F" ? palette.above : palette.missing) = color;
      continue;
    }
    const bool annotated = fields.size() == 9 && (fields[8] == "L" || fields[8] == "U" ||
                                                  fields[8] == "B" || fields[8].starts_with(';'));
    if (fields.size() != 8 && !annotated) lines.reject("expected \"z0 r g b z1 r g b\"");
    CptSegment segment;
    segment.z0 = lines.z_of(fields[0]);
    segment.color0 = lines.color_of(std::span(fields).subspan(1, 3));
    segment.z1 = lines.z_of(fields[4]);
    segment.color1 = lines.color_of(std::span(fields).subspan(5, 3));
    if (segment.z1 < segment.z0) lines.reject("z1 lies below z0");
    if (!palette.segments.empty() && segment.z0 != palette.segments.back().z1)
      lines.reject("z0 is not the z1 of the line before");
    palette.segments.push_back(segment);
  }
  if (palette.segments.empty())
    fail("Palette file " + std::string(source) + " has no \"z0 r g b z1 r g b\" line\n");
  if (palette.segments.front().z0 == palette.segments.back().z1)
    fail("Palette file " + std::string(source) + " spans no z range\n");
  return palette;
}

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
  const bool normalised = palette.segments.front().z0 == 0 && palette.segments.back().z1 == 1;
  PaletteTable table;
  for (int i = 0; i < palette_entries; ++i) {
    const double v = static_cast<double>(i) / (palette_entries - 1);
    double z = v;
    if (!normalised) {
      z = range_z.from + v * (range_z.to - range_z.from);
      if (log_z) z = std::pow(10.0, z);
    }
    table[static_cast<std::size_t>(i)] = bytes_of(cpt_color(palette, z));
  }
  return table;
}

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
  return {sample_palette(palette, range_z, log_z), palette.missing};
}

// The gray value v picks the place t = 255 v in the table; /g mixes the entries floor(t) and the
// next one, component by component (qxc leaves "c f k+1" from "f k").
void write_palette(DocumentWriter& out, const PaletteTable& table) {
  static constexpr char hex[] = "0123456789abcdef";
  out << "/qxP <";
  int count = 0;
  for (const auto& entry : table)
    for (const unsigned char c : entry) {
      if (count++ % 32 == 0) out << '\n';
      out << hex[c >> 4] << hex[c & 15];
    }
  out << "\n> def\n"
      << "/qxc {qxP 1 index get qxP 2 index 3 add get 1 index sub 3 index mul add 255 div\n"
      << "  3 1 roll 1 add}B\n"
      << "/g {dup 0 lt {pop 0} if dup 1 gt {pop 1} if " << palette_entries - 1
      << " mul dup floor cvi\n"
      << "  dup " << palette_entries - 2 << " gt {pop " << palette_entries - 2
      << "} if exch 1 index sub exch 3 mul\n"
      << "  qxc qxc qxc pop pop setrgbcolor}B\t% palette\n";
}

}  // namespace quorix
