// The colour bar: a continuous strip of the map's colours beside the graph, with ticks at round z
// values, their labels and an optional title along the bar.
#pragma once

#include <string>
#include <vector>

#include "config/config.h"
#include "render/layout.h"

namespace quorix {

class ColorMapping;
class DocumentWriter;

/// One tick of the bar.
struct ColorbarTick {
  double value = 0;  ///< The z value it marks (the plain value on a logarithmic axis too).
  double place = 0;  ///< Where along the bar: 0 at the `from` end, 1 at the `to` end.
  std::string label;
};

/// The ticks of the bar, in the order of their values.
struct ColorbarTicks {
  std::vector<ColorbarTick> ticks;
};

/// Chooses the ticks of a bar running from z = `from` to z = `to`. Linear: the largest step of
/// 1, 2 or 5 times a power of ten that gives at least four ticks. Logarithmic (both ends
/// positive): the decades (every second, fifth, tenth ... one when there are more than ten);
/// with fewer than four decades also 2 and 5 times them; and when that still gives fewer than
/// four ticks, the linear ticks, placed on the logarithmic bar. Labels have the fewest digits
/// that tell the ticks apart ("0", "0.5", "1.5"), in exponent form ("2e+06", "5e-05") from a
/// million up and below 0.0001. A range of one value gets one tick in the middle; a range with
/// an end that is not a finite number (or not positive, on a logarithmic bar) gets none.
ColorbarTicks choose_colorbar_ticks(double from, double to, bool log_z);

/// The ticks of a categorical palette's bar: one at the middle of each key's box, labelled with
/// the key's label, else its number.
ColorbarTicks key_ticks(const std::vector<CptKey>& keys);

/// The ticks the bar of `layout` shows: its keys with a categorical palette, else those chosen
/// for the z range `from` to `to`.
ColorbarTicks colorbar_ticks(const Layout& layout, double from, double to);

/// Where the bar and its texts lie, in page units.
struct ColorbarFrame {
  double left = 0;    ///< The bar's left side.
  double bottom = 0;  ///< The bar's lower end: the low z (the high one in a negative image too).
  double width = 0;
  double length = 0;
  double tick_length = 0;  ///< Ticks run from the bar's right side outwards.
  double label_x = 0;      ///< The left end of the tick labels.
  int label_font = 1;      ///< Nominal font sizes, as written before ScaleFont.
  int title_font = 1;
  double title_x = 0;      ///< The base line of the title, which reads upwards along the bar.
  BoundingBox ink;         ///< Everything the bar draws lies inside.
};

/// Places the bar to the right of the graph when there is room, else shrinks it (down to half
/// size, and labels of 6 bp) and, if need be, moves it onto the graph, so that nothing it draws
/// leaves the paper; labels also shrink until neighbours keep apart. Its length is the part of
/// the graph's height that lies on the paper.
ColorbarFrame place_colorbar(const LegendStyle& legend, double font_scale, const Layout& layout,
                             const ColorbarTicks& ticks);

/// Writes the bar: an image of 1024 samples of the map's colours from the low to the high z (with
/// a categorical palette, a box of each key's colour from the lowest key up), its frame, ticks,
/// labels and title (the letters at `font_scale` times their size).
void write_colorbar(DocumentWriter& out, const LegendStyle& legend, double font_scale,
                    const Layout& layout, ColorMapping& colors);

}  // namespace quorix
