// Title, axis labels, notes and the clip path.
#include "render/page_header.h"

#include <string>

#include "input/scan_reader.h"
#include "config/config.h"
#include "render/axes.h"
#include "render/layout.h"
#include "render/prolog.h"
#include "render/document_writer.h"
#include "render/ps_text.h"
#include "input/text_reader.h"

namespace quorix {
namespace {

// Nominal font sizes.
constexpr int title_size = 6000;
constexpr int label_size = 4500;
constexpr int note_size = 3500;

// Longest part of a data line shown as a note.
constexpr std::size_t note_limit = 254;

void write_title() {
  ps_out << "0 G ";
  select_font(title_size);
  ps_out << "\t\t%title\n";
  const EscapedText title = escape_ps_text(title_size, settings.title, "show");
  const double y = rel_page_y(1.05);
  if (!title.groups_found)
    ps_out << rel_page_x(0.5) << ' ' << y << " M (" << title.text << ") Cshow\n";
  else
    ps_out << rel_page_x(title.relative_x) << ' ' << y << " M (" << title.text << ") show\n";
}

void write_x_label() {
  const double k = settings.ticks_out ? -0.05 : -0.03;
  ps_out << "0 G ";
  select_font(label_size);
  ps_out << "\t\t%label X\n";
  const EscapedText label = escape_ps_text(label_size, settings.label_x, "show");
  const bool centred = !label.groups_found;
  // A label with font switches ends with a plain show: a top-aligned show would lower its last
  // piece alone, below the pieces shown before the switches.
  ps_out << rel_page_x(centred ? 0.5 : label.relative_x) << ' ' << rel_page_y(k)
         << " (m) stringwidth pop neg add M (" << label.text
         << (centred ? ") CshowTopAlign\n" : ") show\n");
}

void write_y_label() {
  double k = settings.ticks_out ? -0.05 : -0.03;
  if (!settings.vertical_yticks_labels) k -= 0.03;
  ps_out << "0 G ";
  select_font(label_size);
  ps_out << "\t\t%label Y\n";
  const EscapedText label = escape_ps_text(label_size, settings.label_y, "RotateShow");
  const bool centred = !label.groups_found;
  ps_out << rel_page_x(k) << " (m) stringwidth pop neg add "
         << rel_page_y(centred ? 0.5 : label.relative_x) << " M (" << label.text
         << (centred ? ") RotateCshow\n" : ") RotateShow\n");
}

// The first two lines of the data file, shown one after the other under the graph.
void write_notes() {
  SetupReader& reader = setup_reader;
  const std::string first = reader.read_line_start(note_limit);
  reader.skip_line();
  select_font(note_size);
  ps_out << "\t\t%notes\n0.1 G " << rel_page_x(settings.plot_2line_note_at.x) << ' '
         << rel_page_y(settings.plot_2line_note_at.y) << " M (";
  ps_out << escape_ps_text(note_size, first, "show").text;
  const std::string second = reader.read_line_start(note_limit);
  reader.skip_line();
  ps_out << escape_ps_text(note_size, second, "show").text << ") show\n";
}

void write_clip_path() {
  const long long left = layout.left, right = layout.right;
  const long long bottom = layout.bottom, top = layout.top;
  ps_out << "\ngsave " << (settings.picture_photo ? 0 : 1)
         << " G 0 w\t\t\t\t%now establish clipping\n"
         << left << ' ' << bottom << " M " << right - left << ' ' << 0 << " V " << 0 << ' '
         << top - bottom << " V " << left - right << ' ' << 0 << " V closepath clip stroke\n";
}

}  // namespace

HeaderResult write_page_header() {
  if (!settings.title.empty()) write_title();
  if (!settings.label_x.empty()) write_x_label();
  write_x_axis();
  if (!settings.label_y.empty()) write_y_label();
  write_y_axis();
  write_grid_calls();
  if (settings.plot_2line_note) write_notes();
  if (!skip_to_first_scan()) return HeaderResult::data_ended;
  write_clip_path();
  return HeaderResult::map_follows;
}

}  // namespace quorix
