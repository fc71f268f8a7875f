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
#include "render/cpt_file.h"
#include "render/palette_tables.h"

namespace quorix {

class DocumentWriter;

/// The number of colours the document's table holds.
constexpr int palette_entries = 256;

/// The document's table: the colours at the gray values i / (palette_entries - 1), 8 bits each.
using PaletteTable = std::array<std::array<unsigned char, 3>, palette_entries>;

/// Samples evenly spaced colours (the first at 0, the last at 1), linearly between them.
PaletteTable sample_palette(std::span<const PaletteColor> colors);

/// Samples a CPT palette of segments. A normalised one (z from 0 or -1 to 1) is stretched over
/// the drawn range: linearly, or with a hard hinge its halves apart, -1..0 over the range's part
/// below z 0 and 0..1 over the part above, the one half that applies over the whole range when
/// it does not reach across 0 (the upper one with logarithmic z). Any other maps the z value the
/// gray value stands for in `range_z` (logarithms with `log_z`, while the file holds plain
/// values), its B and F colours (else its end colours) outside its segments.
PaletteTable sample_palette(const CptPalette& palette, Range range_z, bool log_z);

/// The most keys of a categorical palette that one map shows: the gray values of the keys and
/// of other z lie 1/254 apart, a step that every form of the map keeps apart exactly (the
/// vector form's four decimals, the image form's 12-bit and, in PDF, 8-bit samples).
constexpr int max_palette_keys = 254;

/// The gray value of the key at `slot` (0 for the lowest shown) of a categorical palette, and
/// of a z that is no key shown (`max_palette_keys`).
inline double key_gray(std::size_t slot) {
  return static_cast<double>(slot) / max_palette_keys;
}

/// The table of a categorical palette: the colours of `keys` at the gray values `key_gray`,
/// `other` at every other entry.
PaletteTable key_table(std::span<const CptKey> keys, const PaletteColor& other);

/// A palette as the run uses it.
struct ResolvedPalette {
  PaletteTable table;
  std::optional<PaletteColor> missing;  ///< A CPT file's N colour.
  /// A categorical palette's keys that lie in the drawn range, in order (empty for others).
  std::vector<CptKey> keys{};
  bool categorical = false;  ///< The palette's colours belong to keys.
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

/// Writes the table as a hex string /qxP and the colour procedure /g that interpolates in it, or
/// for a categorical palette (`keyed`) takes the entry of the nearest gray value `key_gray`.
void write_palette(DocumentWriter& out, const PaletteTable& table, bool keyed = false);

}  // namespace quorix
