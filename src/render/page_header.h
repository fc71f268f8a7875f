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

/// Writes the header: title, labels, axes, the grid calls before the map and, with `notes`, the
/// two lines that `next_note_line` gives, asked for one after the other as they are written.
void write_page_header(DocumentWriter& out, const PageTexts& texts, const AxesStyle& axes,
                       const Layout& layout, bool notes, const NoteLineSource& next_note_line);

/// Writes the clip path that keeps the map inside the graph (stroked white, or black for a
/// `negative` image).
void write_clip_path(DocumentWriter& out, bool negative, const Layout& layout);

}  // namespace quorix
