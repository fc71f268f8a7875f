// Escaping user texts for PostScript strings and switching to the Symbol font inside them.
#include "render/ps_text.h"

#include <cmath>
#include <cstdlib>


namespace quorix {

namespace {

constexpr std::string_view group_start = "{/Symbol";
constexpr std::string_view next_group_start = "{/Symbol ";

// The position of the "}" that closes a group whose text begins at `body`, counting the braces
// inside it; npos when the text ends first.
std::size_t group_end(const std::string& text, std::size_t body) {
  int depth = 1;
  for (std::size_t i = body; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      // The user's own escapes (an octal code, \n, \\) are kept. A backslash before a parenthesis
      // or at the end of the piece would instead take the backslash we write before the
      // parenthesis, or the parenthesis that ends the string, and leave the string open to the
      // end of the document; there it is a backslash of its own.
      const char next = i + 1 < text.size() ? text[i + 1] : ')';
      if (next == '(' || next == ')') {
        out += "\\\\";
        continue;
      }
      out += c;
      if (next == '\\') out += text[++i];  // "\\" is one escape: the next one starts after it
      continue;
    }
    if (c == '(' || c == ')' || c == '{' || c == '}') out += '\\';
    out += c;
  }
}

EscapedText escape_ps_text(int font_size, std::string_view original,
                           std::string_view show_operator) {
  EscapedText result;
  std::string& out = result.text;
  const std::string size = std::to_string(font_size);
  const auto switch_font = [&](std::string_view font) {
    out.append(") ").append(show_operator).append(" /").append(font).append(" findfont ");
    out.append(size).append(" ScaleFont setfont (");
  };

  std::string text(original);  // the position number is cut out of this copy
  std::size_t cursor = 0;
  for (;;) {
    const std::size_t start = text.find(group_start, cursor);
    if (start == std::string::npos) break;
    const std::size_t after = start + group_start.size();

    // Only the first group can reach here with a sign after "{/Symbol": later ones are found
    // with their blank.
    if (after < text.size() && (text[after] == '+' || text[after] == '-')) {
      const char* number = text.c_str() + after;
      char* number_end = nullptr;
      const double value = std::strtod(number, &number_end);
      // An infinite position could not be placed on the page; it counts as 0.
      result.relative_x = std::isfinite(value) ? value : 0;
      text.erase(after, static_cast<std::size_t>(number_end - number));
    }

    // The character after "{/Symbol" (normally a blank) is dropped.
    const std::size_t body = after + 1;
    const std::size_t end = body <= text.size() ? group_end(text, body) : std::string::npos;
    if (end == std::string::npos) break;  // not closed: the rest is plain text

    result.groups_found = true;
    append_escaped(out, std::string_view(text).substr(cursor, start - cursor));
    switch_font("Symbol");
    append_escaped(out, std::string_view(text).substr(body, end - body));
    const std::size_t rest = end + 1;
    if (rest == text.size()) return result;  // the text ends in the Symbol font

    switch_font("Helvetica");
    const std::size_t next = text.find(next_group_start, rest);
    append_escaped(out, std::string_view(text).substr(rest, next - rest));
    if (next == std::string::npos) return result;
    cursor = next;
  }
  append_escaped(out, std::string_view(text).substr(cursor));
  return result;
}

}  // namespace quorix
