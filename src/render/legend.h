// The gray-scale legend beside the graph: discrete boxes or a smooth box.
#pragma once

#include "config/config.h"
#include "render/layout.h"

namespace quorix {

class ColorMapping;
class DocumentWriter;

/// Writes the legend chosen by the layout's level count: nothing for 0, the smooth box for a
/// negative count, else that many discrete boxes. Checks the output after each element and gives
/// up with a report when the writer gives up.
void write_gray_legend(DocumentWriter& out, const Config& config, const Layout& layout,
                       ColorMapping& colors);

}  // namespace quorix
