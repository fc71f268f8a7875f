// The long options: "--name" and "--name=value" words beside the one-letter options.
#pragma once

#include <string>
#include <string_view>

#include "config/config.h"

namespace quorix {

/// Whether a word is a long option: "--" and at least one more character. A bare "--" is not
/// (it ends the options).
constexpr bool is_long_option_word(std::string_view word) {
  return word.size() > 2 && word[0] == '-' && word[1] == '-';
}

/// Applies the long option in `list[index]` to `config` and moves `index` past it (and past its
/// value when the value is the next word). An unknown name fails with a report naming the nearest
/// known option; a missing or malformed value fails too.
void apply_long_option(Config& config, const ArgumentList& list, int& index);

/// The known long option nearest to `name` (by edit distance), without the leading "--".
std::string_view nearest_long_option(std::string_view name);

/// The edit distance (insertions, deletions, substitutions, and swaps of two neighbours) between
/// two words.
std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace quorix
