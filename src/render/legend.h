// The gray-scale legend beside the graph: discrete boxes or a smooth box.
#pragma once

namespace quorix {

/// Writes the legend chosen by `gray_box_levels`: nothing for 0, the smooth box for a negative
/// value, else that many discrete boxes (1 is first raised to 2 in the settings). Checks the
/// output after each element and gives up with a report when the channel gives up.
void write_gray_legend();

}  // namespace quorix
