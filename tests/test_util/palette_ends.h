// The colours at the two ends of each built-in palette, as published: matplotlib's tables for the
// sequential palettes, ColorBrewer's eleven classes for bluered.
#pragma once

#include <stdexcept>
#include <string_view>

#include "test_util/rendering.h"

namespace quorix::test {

/// A palette's colours at the bottom and at the top of the z range.
struct PaletteEnds {
  std::string_view name;
  Rgb low;
  Rgb high;
};

inline constexpr PaletteEnds palette_ends[] = {
    {"gray", {0, 0, 0}, {255, 255, 255}},     {"viridis", {68, 1, 84}, {253, 231, 37}},
    {"cividis", {0, 34, 78}, {254, 232, 56}}, {"magma", {0, 0, 4}, {252, 253, 191}},
    {"inferno", {0, 0, 4}, {252, 255, 164}},  {"plasma", {13, 8, 135}, {240, 249, 33}},
    {"bluered", {5, 48, 97}, {103, 0, 31}},
};

/// The ends of the built-in palette `name`.
constexpr const PaletteEnds& palette_ends_of(std::string_view name) {
  for (const PaletteEnds& ends : palette_ends)
    if (ends.name == name) return ends;
  throw std::invalid_argument("no built-in palette of that name");
}

}  // namespace quorix::test
