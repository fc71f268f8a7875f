// The page header between the prolog and the map: title, axis labels with the axes, the grids
// drawn before the map, the notes; and the clip path of the map.
#pragma once

#include <functional>
#include <string>

#include "config/config.h"
#include "render/layout.h"

namespace quorix {

class DocumentWriter;

/// Gives the next note line (the notes are the first two lines of the data).
using NoteLineSource = std::function<std::string()>;

/// Writes the header: title, labels, axes, the grid calls before the map and, when notes are on,
/// the two lines that `next_note_line` gives, asked for one after the other as they are written.
void write_page_header(DocumentWriter& out, const Config& config, const Layout& layout,
                       const NoteLineSource& next_note_line);

/// Writes the clip path that keeps the map inside the graph.
void write_clip_path(DocumentWriter& out, const Config& config, const Layout& layout);

}  // namespace quorix
