// The built-in palettes: published colour tables spread evenly over the gray value 0..1.
#pragma once

#include <span>
#include <string_view>

namespace quorix {

/// A colour with components from 0 to 1.
struct PaletteColor {
  double r = 0;
  double g = 0;
  double b = 0;
};

/// A named palette: its colours at evenly spaced gray values, the first at 0 and the last at 1.
struct BuiltinPalette {
  std::string_view name;
  std::span<const PaletteColor> colors;
};

/// The built-in palettes, sorted by name.
std::span<const BuiltinPalette> builtin_palette_list();

}  // namespace quorix
