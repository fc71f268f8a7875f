// Palettes: the colour of each gray value, from a built-in table or a CPT file, and the table that
// the document carries once for its colour procedure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "render/palette_tables.h"

namespace quorix {

class DocumentWriter;

/// One line of a CPT file: the colours at z0 and z1, linear in between.
struct CptSegment {
  double z0 = 0;
  PaletteColor color0;
  double z1 = 0;
  PaletteColor color1;
};

/// A parsed CPT file.
struct CptPalette {
  std::vector<CptSegment> segments;     ///< Never empty; each starts where the one before ends.
  std::optional<PaletteColor> below;    ///< B: below the first segment.
  std::optional<PaletteColor> above;    ///< F: above the last segment.
  std::optional<PaletteColor> missing;  ///< N: a missing value.
};

/// Parses CPT text: "z0 r g b z1 r g b" lines (components 0..255, optionally followed by L, U, B
/// or a ";label"), "B r g b", "F r g b" and "N r g b" lines, comments from '#', blank lines.
/// Throws a Failure naming `source` and the line of the first fault.
CptPalette parse_cpt(std::string_view text, std::string_view source);

/// The number of colours the document's table holds.
constexpr int palette_entries = 256;

/// The document's table: the colours at the gray values i / (palette_entries - 1), 8 bits each.
using PaletteTable = std::array<std::array<unsigned char, 3>, palette_entries>;

/// Samples evenly spaced colours (the first at 0, the last at 1), linearly between them.
PaletteTable sample_palette(std::span<const PaletteColor> colors);

/// Samples a CPT palette. One whose segments run from 0 to 1 maps the gray value itself; any
/// other maps the z value the gray value stands for in `range_z` (logarithms with `log_z`, while
/// the file holds plain values), its B and F colours (else its end colours) outside its segments.
PaletteTable sample_palette(const CptPalette& palette, Range range_z, bool log_z);

/// A palette as the run uses it.
struct ResolvedPalette {
  PaletteTable table;
  std::optional<PaletteColor> missing;  ///< A CPT file's N colour.
};

/// Longest CPT file read; a palette needs a few hundred lines at most.
constexpr std::uint64_t palette_file_limit = 1 << 20;

/// The palette of the value of --palette: a built-in name, else a CPT file, which must be a
/// regular file of at most `palette_file_limit` bytes. Throws a Failure for an unknown name, an
/// unreadable file, one that is no regular file or too large (refused before it is read), or a
/// malformed one.
ResolvedPalette resolve_palette(const std::string& value, Range range_z, bool log_z);

/// The colour of missing values when a palette gives none: a neutral mid gray, apart from both
/// ends of every built-in palette.
constexpr PaletteColor default_missing_color{128 / 255.0, 128 / 255.0, 128 / 255.0};

/// Writes the table as a hex string /qxP and the colour procedure /g that interpolates in it.
void write_palette(DocumentWriter& out, const PaletteTable& table);

}  // namespace quorix
