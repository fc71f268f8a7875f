// The gray-scale legend beside the graph: discrete boxes or a smooth box.
#pragma once

#include <optional>

#include "config/config.h"
#include "render/layout.h"
#include "util/reporter.h"

namespace quorix {

class ColorMapping;
class DocumentWriter;

/// Writes the legend chosen by the layout's level count: nothing for 0, the smooth box (shaded
/// the other way round for a `negative` image) for a negative count, else that many discrete
/// boxes; with a categorical palette, for any count but 0, a box for each of its keys in the
/// drawn range with the key's label. Checks the output after each element and gives up, telling `reporter`, when the writer
/// gives up.
void write_gray_legend(DocumentWriter& out, const LegendStyle& legend, bool negative,
                       const Layout& layout, ColorMapping& colors, Reporter& reporter);

/// The rectangle of the smooth box in page units, when the layout's legend is one (a negative
/// level count without a categorical palette).
std::optional<LevelBar> smooth_box_bar(const LegendStyle& legend, const Layout& layout);

}  // namespace quorix
