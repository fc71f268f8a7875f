// The document's frame: the prolog with its procedures and colour operators, the page set-up, and
// the texts that end the page.
#pragma once

#include "config/config.h"
#include "render/layout.h"

namespace quorix {

class DocumentWriter;

/// Writes everything from the first line of the document up to the page set-up: the comments
/// (with `command_line`, element 0 the program), the procedures with the map's colour operators,
/// the fonts at `font_scale` times their size, and the page set-up.
void write_prolog(DocumentWriter& out, const MapStyle& map, double font_scale,
                  const ArgumentList& command_line, const Layout& layout);

/// Writes "grestore end\n".
void write_page_end(DocumentWriter& out);

/// Writes "showpage\n%eof\n".
void write_showpage(DocumentWriter& out);

/// Selects the re-encoded Helvetica at the nominal size n: "/Helvetica findfont ", the font size
/// as a real in the writer's current notation, " ScaleFont setfont ".
void select_font(DocumentWriter& out, const Layout& layout, double n);

}  // namespace quorix
