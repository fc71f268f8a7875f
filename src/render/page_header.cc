// Title, axis labels, notes and the clip path.
#include "render/page_header.h"

#include <string>

#include "render/axes.h"
#include "render/document_writer.h"
#include "render/prolog.h"
#include "render/ps_text.h"

namespace quorix {
namespace {

// Nominal font sizes.
constexpr int title_size = 6000;
constexpr int label_size = 4500;
constexpr int note_size = 3500;

void write_title(DocumentWriter& out, const PageTexts& texts, const Layout& layout) {
  out << "0 G ";
  select_font(out, layout, title_size);
  out << "\t\t%title\n";
  const EscapedText title = escape_ps_text(layout.font_size(title_size), texts.title, "show");
  const double y = layout.rel_page_y(1.05);
  if (!title.groups_found)
    out << layout.rel_page_x(0.5) << ' ' << y << " M (" << title.text << ") Cshow\n";
  else
    out << layout.rel_page_x(title.relative_x) << ' ' << y << " M (" << title.text << ") show\n";
}

void write_x_label(DocumentWriter& out, const PageTexts& texts, const AxesStyle& axes,
                   const Layout& layout) {
  const double k = axes.ticks_out ? -0.05 : -0.03;
  out << "0 G ";
  select_font(out, layout, label_size);
  out << "\t\t%label X\n";
  const EscapedText label = escape_ps_text(layout.font_size(label_size), texts.label_x, "show");
  const bool centred = !label.groups_found;
  // A label with font switches ends with a plain show: a top-aligned show would lower its last
  // piece alone, below the pieces shown before the switches.
  out << layout.rel_page_x(centred ? 0.5 : label.relative_x) << ' ' << layout.rel_page_y(k)
         << " (m) stringwidth pop neg add M (" << label.text
         << (centred ? ") CshowTopAlign\n" : ") show\n");
}

void write_y_label(DocumentWriter& out, const PageTexts& texts, const AxesStyle& axes,
                   const Layout& layout) {
  double k = axes.ticks_out ? -0.05 : -0.03;
  if (!axes.vertical_y_labels) k -= 0.03;
  out << "0 G ";
  select_font(out, layout, label_size);
  out << "\t\t%label Y\n";
  const EscapedText label =
      escape_ps_text(layout.font_size(label_size), texts.label_y, "RotateShow");
  const bool centred = !label.groups_found;
  out << layout.rel_page_x(k) << " (m) stringwidth pop neg add "
         << layout.rel_page_y(centred ? 0.5 : label.relative_x) << " M (" << label.text
         << (centred ? ") RotateCshow\n" : ") RotateShow\n");
}

// The first two lines of the data file, shown one after the other under the graph.
void write_notes(DocumentWriter& out, const PageTexts& texts, const Layout& layout,
                 const NoteLineSource& next_note_line) {
  const std::string first = next_note_line();
  select_font(out, layout, note_size);
  const double x = layout.rel_page_x(texts.notes_at.x);
  out << "\t\t%notes\n0.1 G " << x << ' ' << layout.rel_page_y(texts.notes_at.y)
      << (texts.notes_fitted ? " {0 0 M (" : " M (");
  const int size = layout.font_size(note_size);
  out << escape_ps_text(size, first, "show").text;
  const std::string second = next_note_line();
  // A figure's notes are two texts: where nothing stands between them, a gap keeps the end of
  // the first from running into the second.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (texts.notes_fitted && !first.empty() && !second.empty() && !blank(first.back()) &&
      !blank(second.front()))
    out << "   ";
  out << escape_ps_text(size, second, "show").text << ") show";
  if (texts.notes_fitted) {
    // Notes longer than the paper leaves room for are made smaller until they fit: the text is
    // shown once into the null device to measure it, then drawn scaled at its place.
    const double room = layout.paper.width * 0.98 - x;
    out << "} " << room
        << "\n{/qxRoom exch def /qxNotes exch def gsave nulldevice qxNotes currentpoint pop "
           "grestore\n dup qxRoom gt {qxRoom exch div} {pop 1} ifelse 3 1 roll gsave translate "
           "dup scale qxNotes grestore} exec";
  }
  out << "\n";
}

}  // namespace

void write_clip_path(DocumentWriter& out, bool negative, const Layout& layout) {
  const long long left = layout.left, right = layout.right;
  const long long bottom = layout.bottom, top = layout.top;
  out << "\ngsave " << (negative ? 0 : 1) << " G 0 w\t\t\t\t%now establish clipping\n"
      << left << ' ' << bottom << " M " << right - left << ' ' << 0 << " V " << 0 << ' '
      << top - bottom << " V " << left - right << ' ' << 0 << " V closepath clip stroke\n";
}

void write_page_header(DocumentWriter& out, const PageTexts& texts, const AxesStyle& axes,
                       const Layout& layout, bool notes, const NoteLineSource& next_note_line) {
  if (!texts.title.empty()) write_title(out, texts, layout);
  if (!texts.label_x.empty()) write_x_label(out, texts, axes, layout);
  write_x_axis(out, axes, layout);
  if (!texts.label_y.empty()) write_y_label(out, texts, axes, layout);
  write_y_axis(out, axes, layout);
  write_grid_calls(out, axes, GridTime::before_map);
  if (notes) write_notes(out, texts, layout, next_note_line);
}

}  // namespace quorix
