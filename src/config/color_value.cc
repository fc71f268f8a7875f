// Colours as the options and the setup file give them.
#include "config/color_value.h"

#include <array>

namespace quorix {
namespace {

struct NamedColor {
  std::string_view name;
  RgbColor color;
};

// Names are matched without regard to letter case against these lowercase entries, so "Grey" and
// "GRAY" both give 128,128,128.
constexpr NamedColor named_colors[] = {
    {"black", {0, 0, 0}},      {"white", {255, 255, 255}}, {"gray", {128, 128, 128}},
    {"grey", {128, 128, 128}}, {"red", {255, 0, 0}},       {"green", {0, 128, 0}},
    {"blue", {0, 0, 255}},
};

// This is the text of the fault messages, so it must list the same names as named_colors.
constexpr std::string_view name_list = "black, white, gray, grey, red, green, blue";

// A character that is not a hexadecimal digit gives -1, which parse_hex treats as a fault.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is lowered, so a match depends on each name being stored in lowercase, as it is in
// named_colors.
bool same_name(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != name[i]) return false;
  return true;
}

// The message is the given text followed by the reason, so the faulty input itself is quoted.
ColorValue fault(std::string_view text, std::string_view why) {
  return {std::nullopt, std::string(text).append(why)};
}

// hex = "#" six hexadecimal digits
ColorValue parse_hex(std::string_view text) {
  // The length must be 7: the # and six digits. A short form such as "#fff" is refused.
  if (text.size() != 7) return fault(text, " is not #rrggbb: six hexadecimal digits follow the #");
  std::array<int, 3> parts{};
  for (std::size_t k = 0; k < 3; ++k) {
    // For "#1a2B3c" with k = 1, the digits are '2' and 'B', which give 2 * 16 + 11 = 43 for green.
    const int high = hex_digit(text[1 + 2 * k]), low = hex_digit(text[2 + 2 * k]);
    if (high < 0 || low < 0)
      return fault(text, " is not #rrggbb: six hexadecimal digits follow the #");
    parts[k] = high * 16 + low;
  }
  return {RgbColor{parts[0], parts[1], parts[2]}, {}};
}

// components = number "," number "," number; number = one to three digits, at most 255
ColorValue parse_components(std::string_view text) {
  std::array<int, 3> parts{};
  std::string_view rest = text;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t comma = rest.find(',');
    // The third field takes all that is left, so "1,2,3,4" yields "3,4". Its comma fails the digit
    // check.
    const std::string_view field = k < 2 ? rest.substr(0, comma) : rest;
    // "12,,3" fails here because its second field is empty.
    if ((k < 2 && comma == std::string_view::npos) || field.empty() || field.size() > 3 ||
        field.find_first_not_of("0123456789") != std::string_view::npos)
      return fault(text, " is not r,g,b: three whole numbers from 0 to 255");
    int value = 0;
    // A field has at most three digits, so value stays at or below 999 and cannot overflow before
    // the check against 255.
    for (const char c : field) value = value * 10 + (c - '0');
    if (value > 255)
      return fault(text, std::string(": ").append(field).append(" lies above 255"));
    parts[k] = value;
    if (k < 2) rest = rest.substr(comma + 1);
  }
  return {RgbColor{parts[0], parts[1], parts[2]}, {}};
}

}  // namespace

// colour = hex | components | name
ColorValue parse_color(std::string_view text) {
  if (text.empty())
    return {std::nullopt, "no colour given: #rrggbb, r,g,b or a name (" + std::string(name_list) +
                              ")"};
  if (text[0] == '#') return parse_hex(text);
  // A text made only of digits, such as "255", also goes to parse_components and is refused there,
  // since it has no commas.
  if (text.find(',') != std::string_view::npos ||
      text.find_first_not_of("0123456789") == std::string_view::npos)
    return parse_components(text);
  // Any other text can only be a name. Anything that matches none of them falls through to the
  // fault below.
  for (const NamedColor& named : named_colors)
    if (same_name(text, named.name)) return {named.color, {}};
  return fault(text, std::string(" is not a colour: #rrggbb, r,g,b or a name (")
                         .append(name_list)
                         .append(")"));
}

}  // namespace quorix
