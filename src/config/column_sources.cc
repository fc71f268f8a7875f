// The column selection: setting the x, y and z sources from texts of the setup file and options.
#include "config/column_sources.h"

#include <algorithm>
#include <string>
#include <utility>

#include "text/text_reader.h"

namespace quorix {

namespace {

/// Longest source word kept from the setup file.
constexpr std::size_t source_word_keep = 255;

ColumnSource& source_of(ColumnSpec& spec, int which) {
  switch (which) {
    case 1:
      return spec.x;
    case 2:
      return spec.y;
    default:
      return spec.z;
  }
}

/// Sets `source` from `text` (x, y, z, $n, or a formula) and returns how many columns it needs:
/// its column number, or the highest column its formula refers to.
int set_source(ColumnSource& source, std::string text) {
  prepare_formula(text);
  source.column = plain_column_of(&text);
  if (source.column >= 0) {
    source.formula.reset();
    return source.column;
  }
  source.formula.emplace(std::move(text));
  return highest_column_of(&source.formula->text());
}

}  // namespace

void read_column_spec(TextReader& reader, ColumnSpec& spec) {
  std::string words[3];
  for (std::string& word : words) reader.read_word(word, source_word_keep);
  const int need_x = set_source(spec.x, std::move(words[0]));
  const int need_y = set_source(spec.y, std::move(words[1]));
  const int need_z = set_source(spec.z, std::move(words[2]));
  // Replaces the earlier count, so a setup line can lower it.
  spec.columns_to_read = std::max({need_x, need_y, need_z});
}

void set_column_source(ColumnSpec& spec, const std::string& text, int which) {
  const int need = set_source(source_of(spec, which), text);
  spec.columns_to_read = std::max(spec.columns_to_read, need);
}

}  // namespace quorix
