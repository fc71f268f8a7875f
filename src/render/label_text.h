// Number labels on the page: their text, and their width in the document's Helvetica.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix {

/// The width of `text` in Helvetica, in units of the font size. Digits, ".", "-" (the document's
/// minus glyph), "+" and "e" have their own widths; any other character counts as wide as "B",
/// wider than any of those, so a label is never measured short.
double helvetica_width(std::string_view text);

/// Cuts the zeros at the end of a decimal fraction (before an exponent, if there is one), and
/// then its point; "-0" becomes "0".
std::string trimmed_decimal(std::string text);

/// Whether a number's exponent form, `exponent` characters long, is taken over its plain form of
/// `plain` characters: only where it is at least two characters shorter, so "100000" stays
/// plain and "1000000" becomes "1e+06".
bool exponent_form_shorter(std::size_t exponent, std::size_t plain);

/// The label of a contour level: the fewest significant digits (up to 15) that give the level's
/// value to 15 digits, so that 0.1 + 0.2 reads "0.3" and 1234567 keeps every digit; in the
/// exponent form ("1e+06", "5e-05") where `exponent_form_shorter` says so, as the colour bar's
/// ticks are. Zero is "0" whatever its sign.
std::string level_label(double level);

}  // namespace quorix
