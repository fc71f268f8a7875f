// User texts made ready for PostScript strings, with switches to the Symbol font.
#pragma once

#include <string>
#include <string_view>

namespace quorix {

/// A user text as the contents of a PostScript string, with what the caller needs to place it.
struct EscapedText {
  std::string text;           ///< The string's contents, without the enclosing parentheses.
  bool groups_found = false;  ///< At least one "{/Symbol ...}" group became a font switch.
  double relative_x = 0;      ///< Position given by the first group, a fraction of the graph size.
};

/// Appends `text` to `out` with each of "(", ")", "{" and "}" preceded by a backslash; everything
/// else, the backslash included, is copied unchanged.
void append_escaped(std::string& out, std::string_view text);

/// Escapes a title, label or note written in a font of `font_size` page units. A group
/// "{/Symbol text}" is shown in the Symbol font: the string is ended with `show_operator`, the
/// font switched, and the group's text begun as a new string; the Helvetica font returns after the
/// group. The first group may start "{/Symbol+r" or "{/Symbol-r" with a real r, the relative x
/// position; later groups must start "{/Symbol " with a blank. A group that is not closed is
/// copied as plain text.
EscapedText escape_ps_text(int font_size, std::string_view text, std::string_view show_operator);

}  // namespace quorix
