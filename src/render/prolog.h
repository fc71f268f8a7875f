// The document's frame: the prolog with its procedures and colour operators, the page set-up, and
// the texts that end the page.
#pragma once

namespace quorix {

/// Writes everything from the first line of the document up to the page set-up.
void write_prolog();

/// Writes "grestore end\n".
void write_page_end();

/// Writes "showpage\n%eof\n".
void write_showpage();

/// Selects the re-encoded Helvetica at the nominal size n: "/Helvetica findfont ", the font size
/// as a real in the channel's current notation, " ScaleFont setfont ".
void select_font(double n);

}  // namespace quorix
