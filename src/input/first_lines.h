// Whether a data file begins with note lines: the choice --modern makes from the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorix {

/// Where the data begin and whether the lines before them are notes.
struct FirstLines {
  bool notes;      ///< The first two lines are shown as notes.
  int first_line;  ///< The first line read as data (from 1).
};

/// How much of the data's beginning `choose_first_lines` looks at.
constexpr std::size_t first_lines_look_ahead = 1 << 16;

/// The number of data lines (lines that are not blank) in a file of `file_size` bytes that
/// begins with `head`: counted when `head` is the whole file, else estimated from the share of
/// such lines among the complete lines of `head`.
std::uint64_t estimate_data_lines(std::string_view head, std::uint64_t file_size);

/// Chooses from the beginning of the data (`head`, as much of it as is at hand): two lines of
/// text are notes and the data follow them; a single line of text (a heading such as "x y z") is
/// passed over and shown nowhere; data from the first line on leave no room for notes. A line
/// is data when it holds at least `columns` numbers and nothing else.
FirstLines choose_first_lines(std::string_view head, int columns);

}  // namespace quorix
