// The end of the page: grids after the map, ticks, legend, frame, the final report and the
// closing of the data file and the document.
#pragma once

namespace quorix {

/// Completes and closes the document and the data file, and writes the final report.
void close_map();

}  // namespace quorix
