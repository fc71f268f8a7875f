// The page header between the prolog and the map: title, axis labels with the axes, notes from
// the data file, the positioning of the data file, and the clip path of the map.
#pragma once

namespace quorix {

/// What follows the header.
enum class HeaderResult { map_follows, data_ended };

/// Writes the header. When the data file ends before its first scan, no clip path is written
/// and `data_ended` tells the run to close at once.
HeaderResult write_page_header();

}  // namespace quorix
