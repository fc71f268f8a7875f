// The setup file in its two formats: the keyword format and the older positional one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

class TextReader;

/// Longest setup file read: far more than any run's settings take.
constexpr std::uint64_t setup_file_limit = 1 << 20;

/// Reads the setup file `name` (any source the reader accepts) into `config`, recognising its
/// format by the first word, and closes it. Returns the option words that a positional file
/// carries after its values (element 0 the file's name), or an empty list. A file must be a
/// regular file of at most `setup_file_limit` bytes, refused before it is read otherwise (a
/// compressed one is looked at before gzip opens it); standard input, a command's output and
/// what gzip gives are refused once they give more.
ArgumentList read_setup_file(const std::string& name, Config& config, Reporter& reporter);

// What the two format readers share.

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

/// The next word, at most `setup_word_keep` characters of it.
std::string read_setup_word(TextReader& reader);

/// Two reals, x then y.
RealPair read_real_pair(TextReader& reader);

/// Two reals, from then to.
Range read_range(TextReader& reader);

}  // namespace quorix
