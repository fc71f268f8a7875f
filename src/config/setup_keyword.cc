// The keyword setup format: a key, its value, in any order, up to the word END.
#include "config/setup_keyword.h"

#include <climits>
#include <iostream>
#include <string>
#include <string_view>

#include "config/option_values.h"
#include "config/config.h"
#include "config/setup_file.h"
#include "config/column_sources.h"
#include "input/text_reader.h"
#include "platform/console.h"

namespace quorix {
namespace {

/// The next word, at most `setup_word_keep` characters of it.
std::string word_of(SetupReader& reader) {
  std::string word;
  reader.read_word(word, setup_word_keep);
  return word;
}

/// A switch word: yes is exactly y, Y or 1; every other word (yes and on too) is no.
bool read_switch(SetupReader& reader) {
  const std::string word = word_of(reader);
  return word == "y" || word == "Y" || word == "1";
}

/// Two reals, from then to.
void read_range(SetupReader& reader, Range& range) {
  range.from = reader.read_double();
  range.to = reader.read_double();
}

/// Two reals, x then y.
void read_pair(SetupReader& reader, RealPair& pair) {
  pair.x = reader.read_double();
  pair.y = reader.read_double();
}

/// Three reals: first tick, step, last tick.
void read_ticks(SetupReader& reader, TickRange& ticks) {
  ticks.from = reader.read_double();
  ticks.step = reader.read_double();
  ticks.to = reader.read_double();
}

/// The absolute value of a level count; the one count without a positive twin saturates.
int magnitude(int levels) {
  if (levels == INT_MIN) return INT_MAX;
  return levels < 0 ? -levels : levels;
}

/// A minor-tick place: 0, 1 or 2; anything else is taken as 0.
int read_minor_place(SetupReader& reader) {
  const int place = reader.read_int();
  return place >= 0 && place <= 2 ? place : 0;
}

/// When a grid is drawn: the single letter n (never), b (before the map) or a (after it), in
/// either case. Any other word ends the run.
int read_grid_time(SetupReader& reader) {
  const std::string word = word_of(reader);
  if (word.size() == 1) {
    switch (word[0]) {
      case 'n':
      case 'N':
        return 0;
      case 'b':
      case 'B':
        return 1;
      case 'a':
      case 'A':
        return 2;
      default:
        break;
    }
  }
  std::cerr << "options for grid: n, b, a  (never, before, after)\n";
  exit_program(1);
}

void read_autoscale(SetupReader& reader) {
  std::string word = word_of(reader);
  to_lower_ascii(word);
  const auto has = [&](char c) { return word.find(c) != std::string::npos; };
  settings.autoscale = AutoscaleFlags{has('x'), has('y'), has('z')};
  if (word.size() > 3 || word.find_first_not_of("xyz") != std::string::npos) {
    std::cerr << "Autoscale option requires  xyz  combination\n";
    exit_program(1);
  }
}

// "NO" hides the legend; "DISCRETE" and "SMOOTH" choose its kind and keep its level count (8 when
// there was none). Other words change nothing.
void read_gray_box(SetupReader& reader) {
  std::string word = word_of(reader);
  to_upper_ascii(word);
  int& levels = settings.gray_box_levels;
  if (word == "NO") {
    levels = 0;
  } else if (word == "DISCRETE") {
    levels = levels == 0 ? 8 : magnitude(levels);
  } else if (word == "SMOOTH") {
    levels = levels == 0 ? -8 : -magnitude(levels);
  }
}

// The count keeps the kind chosen so far: a smooth legend stays smooth, no legend stays none.
void read_gray_box_levels(SetupReader& reader) {
  const int count = reader.read_int();
  int& levels = settings.gray_box_levels;
  if (levels > 0)
    levels = count;
  else if (levels < 0)
    levels = count == INT_MIN ? INT_MAX : -count;
}

// An unknown paper is refused here as in the positional format; keeping it would leave a page of
// zero size.
void read_paper(SetupReader& reader) {
  std::string word = word_of(reader);
  if (!parse_paper(word)) reader.report_required("paper size: DOS or DOSL or A4 or A4L");
}

void read_color_map(SetupReader& reader) {
  const char mode = reader.read_char();
  if (mode != 'g' && mode != 'r') reader.report_required("colour modes: g (gray), r (rgb)");
  settings.color_map = mode;
}

void read_flush_scans(SetupReader& reader) {
  std::string word = word_of(reader);
  to_upper_ascii(word);
  const char side = word[0];
  settings.flush_scans = side == 'L' || side == 'R' || side == 'C' ? side : 'L';
}

/// What a key's value is read as, and where it goes.
using ReadValue = void (*)(SetupReader& reader);

/// One key of the format, colon included.
struct Key {
  std::string_view label;
  ReadValue read;
};

// Searched from the top; the labels are distinct, so the order is only that of the manual.
constexpr Key keys[] = {
    {"input_data_file:",
     [](SetupReader& r) {
       std::string name;
       r.read_string(name, setup_string_capacity);  // an unclosed quote still gives its text
       settings.input_data_file = name;
     }},
    {"output_ps_file:",
     [](SetupReader& r) {
       std::string name;
       r.read_string(name, setup_string_capacity);
       settings.output_ps_file = name;
     }},
    {"qrx_file:", [](SetupReader& r) { word_of(r); }},
    {"from_line:", [](SetupReader& r) { settings.from_line = static_cast<int>(r.read_long()); }},
    {"from_scan:", [](SetupReader& r) { settings.from_scan = static_cast<int>(r.read_long()); }},
    {"take_n-th_point:",
     [](SetupReader& r) {
       settings.take_nth_point = r.read_int();
       normalise_take_nth();
     }},
    {"plot_2line_note:", [](SetupReader& r) { settings.plot_2line_note = read_switch(r); }},
    {"plot_2line_note_at:", [](SetupReader& r) { read_pair(r, settings.plot_2line_note_at); }},
    {"columns:", [](SetupReader& r) { read_column_spec(r); }},
    {"rangeX:", [](SetupReader& r) { read_range(r, settings.rangeX); }},
    {"rangeY:", [](SetupReader& r) { read_range(r, settings.rangeY); }},
    {"rangeZ:", [](SetupReader& r) { read_range(r, settings.rangeZ); }},
    {"logZ:", [](SetupReader& r) { settings.logZ = read_switch(r) ? 1 : 0; }},
    {"title:",
     [](SetupReader& r) { set_short_text(settings.title, r.read_rest_of_line(setup_line_keep)); }},
    {"label_x:",
     [](SetupReader& r) {
       set_short_text(settings.label_x, r.read_rest_of_line(setup_line_keep));
     }},
    {"label_y:",
     [](SetupReader& r) {
       set_short_text(settings.label_y, r.read_rest_of_line(setup_line_keep));
     }},
    {"paper_format:", read_paper},
    {"graph_rel_size:", [](SetupReader& r) { read_pair(r, settings.graph_rel_size); }},
    {"graph_rel_shift:", [](SetupReader& r) { read_pair(r, settings.graph_rel_shift); }},
    {"color_map:", read_color_map},
    {"color_rgb_param:",
     [](SetupReader& r) {
       const std::string word = word_of(r);
       parse_color_param(word, r.line_number);
     }},
    {"gray_formula:", [](SetupReader& r) { set_gray_formula(word_of(r)); }},
    {"picture_photo:",
     [](SetupReader& r) {
       std::string word = word_of(r);
       to_lower_ascii(word);
       settings.picture_photo = word == "negative";
     }},
    {"background:",
     [](SetupReader& r) {
       std::string word = word_of(r);
       to_lower_ascii(word);
       settings.background = word == "black";
     }},
    {"draw_graph_boundary:",
     [](SetupReader& r) { settings.draw_graph_boundary = read_switch(r) ? 1 : 0; }},
    {"gray_box:", read_gray_box},
    {"gray_box_levels:", read_gray_box_levels},
    {"gray_box_pos:", [](SetupReader& r) { read_pair(r, settings.gray_box_pos); }},
    {"gray_box_size:", [](SetupReader& r) { read_pair(r, settings.gray_box_size); }},
    {"add_cmd_opts:",
     [](SetupReader& r) {
       std::cerr << "WARNING: add_cmd_opts are not supported in new format.\n";
       r.end_line();
     }},
    {"flush_scans:", read_flush_scans},
    {"try_reduce_size:", [](SetupReader& r) { settings.try_reduce_size = read_switch(r); }},
    {"rel_font_size:",
     [](SetupReader& r) {
       const double size = r.read_double();
       settings.rel_font_size = size > 0 ? size : 1.0;
     }},
    {"autoscale:", read_autoscale},
    {"algorithm:",
     [](SetupReader& r) {
       std::string word = word_of(r);
       to_upper_ascii(word);
       settings.algorithm = word == "TR";
     }},
    {"algorithm_TR_width:",
     [](SetupReader& r) {
       const double width = r.read_double();
       settings.algorithm_TR_width = width == 0 ? 0.5 : width;
     }},
    {"user_ticks_x:", [](SetupReader& r) { settings.user_ticks_x = read_switch(r); }},
    {"user_ticks_y:", [](SetupReader& r) { settings.user_ticks_y = read_switch(r); }},
    {"ticks_x_range:", [](SetupReader& r) { read_ticks(r, settings.ticks_x_range); }},
    {"ticks_y_range:", [](SetupReader& r) { read_ticks(r, settings.ticks_y_range); }},
    {"ticks_out:", [](SetupReader& r) { settings.ticks_out = read_switch(r); }},
    {"vertical_yticks_labels:",
     [](SetupReader& r) { settings.vertical_yticks_labels = read_switch(r); }},
    {"minor_x_freq:", [](SetupReader& r) { settings.minor_x_freq = r.read_double(); }},
    {"minor_y_freq:", [](SetupReader& r) { settings.minor_y_freq = r.read_double(); }},
    {"where_minorX:", [](SetupReader& r) { settings.where_minorX = read_minor_place(r); }},
    {"where_minorY:", [](SetupReader& r) { settings.where_minorY = read_minor_place(r); }},
    {"major_gridX:", [](SetupReader& r) { settings.major_gridX = read_switch(r); }},
    {"major_gridY:", [](SetupReader& r) { settings.major_gridY = read_switch(r); }},
    {"when_gridX:", [](SetupReader& r) { settings.when_gridX = read_grid_time(r); }},
    {"when_gridY:", [](SetupReader& r) { settings.when_gridY = read_grid_time(r); }},
};

/// Whether every label ends in a colon and no label occurs twice.
constexpr bool labels_are_well_formed() {
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    if (keys[i].label.empty() || keys[i].label.back() != ':') return false;
    for (std::size_t j = i + 1; j < std::size(keys); ++j)
      if (keys[i].label == keys[j].label) return false;
  }
  return true;
}
static_assert(labels_are_well_formed(), "every key ends in ':' and appears once");

const Key* find_key(std::string_view label) {
  for (const Key& key : keys)
    if (key.label == label) return &key;
  return nullptr;
}

}  // namespace

// keyword setup = { label [value] } "END"
void read_keyword_setup() {
  SetupReader& reader = setup_reader;
  std::string label;
  for (;;) {
    reader.read_word(label, setup_word_keep);
    if (const Key* key = find_key(label)) {
      key->read(reader);
      continue;
    }
    to_upper_ascii(label);
    if (label == "END") return;
    // The value of an unknown key is read as the next label, and usually reported in turn.
    std::cerr << "Unknown label: " << label << '\n';
    std::cerr.flush();
  }
}

}  // namespace quorix
