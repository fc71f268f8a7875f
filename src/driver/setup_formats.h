// The two setup-file readers behind `read_setup_file`, and what they share.
#pragma once

#include <cstddef>
#include <string>

#include "driver/settings.h"

namespace quorix {

/// Longest word the setup readers keep; the rest of a longer word is read and dropped.
constexpr std::size_t setup_word_keep = 255;

/// Capacity handed to `read_string` for file names: 255 characters and the terminator.
constexpr int setup_string_capacity = 256;

/// Characters kept of a value that is the rest of its line (title and labels).
constexpr std::size_t setup_line_keep = short_text_limit;

/// Turns a..z into upper case in place; other characters stay.
void to_upper_ascii(std::string& word);

/// Turns A..Z into lower case in place; other characters stay.
void to_lower_ascii(std::string& word);

/// Stores a gray formula word: prepared (blanks removed, lower case); "x" means no formula.
void set_gray_formula(std::string word);

/// Reads keys and their values from the open setup reader until the word END (any case).
void read_keyword_setup();

/// Reads the positional items from the open setup reader; `first_word` is the data file's name,
/// already read. Returns the option words that follow the last item, element 0 being a copy of
/// `setup_name`, or an empty list when END follows at once.
ArgumentList read_positional_setup(const std::string& setup_name, std::string first_word);

}  // namespace quorix
