// The keyword setup format: a key, its value, in any order, up to the word END.
#include "config/setup_keyword.h"

#include <climits>
#include <iostream>
#include <string>
#include <string_view>

#include "config/image_option.h"
#include "config/option_values.h"
#include "config/config.h"
#include "config/setup_file.h"
#include "config/column_sources.h"
#include "config/long_options.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// A switch word: yes is exactly y, Y or 1; every other word (yes and on too) is no.
bool read_switch(TextReader& reader) {
  const std::string word = read_setup_word(reader);
  return word == "y" || word == "Y" || word == "1";
}

/// Three reals: first tick, step, last tick.
TickRange read_ticks(TextReader& reader) {
  const double from = reader.read_double();
  const double step = reader.read_double();
  return {from, step, reader.read_double()};
}

/// The absolute value of a level count; the one count without a positive twin saturates.
int magnitude(int levels) {
  if (levels == INT_MIN) return INT_MAX;
  return levels < 0 ? -levels : levels;
}

/// A minor-tick place: 0 none, 1 on the axis edge, 2 on both edges; anything else is taken as 0.
MinorTicks read_minor_place(TextReader& reader) {
  switch (reader.read_int()) {
    case 1:
      return MinorTicks::axis_edge;
    case 2:
      return MinorTicks::both_edges;
    default:
      return MinorTicks::none;
  }
}

/// When a grid is drawn: the single letter n (never), b (before the map) or a (after it), in
/// either case. Any other word ends the run.
GridTime read_grid_time(TextReader& reader) {
  const std::string word = read_setup_word(reader);
  if (word.size() == 1) {
    switch (word[0]) {
      case 'n':
      case 'N':
        return GridTime::never;
      case 'b':
      case 'B':
        return GridTime::before_map;
      case 'a':
      case 'A':
        return GridTime::after_map;
      default:
        break;
    }
  }
  fail("options for grid: n, b, a  (never, before, after)\n");
}

// "NO" hides the legend; "DISCRETE" and "SMOOTH" choose its kind and keep its level count (8 when
// there was none). Other words change nothing.
void read_gray_box(TextReader& reader, Config& config) {
  std::string word = read_setup_word(reader);
  to_upper_ascii(word);
  int& levels = config.legend_levels;
  if (word == "NO") {
    levels = 0;
  } else if (word == "DISCRETE") {
    levels = levels == 0 ? 8 : magnitude(levels);
  } else if (word == "SMOOTH") {
    levels = levels == 0 ? -8 : -magnitude(levels);
  }
}

// The count keeps the kind chosen so far: a smooth legend stays smooth, no legend stays none.
void read_gray_box_levels(TextReader& reader, Config& config) {
  const int count = reader.read_int();
  int& levels = config.legend_levels;
  if (levels > 0)
    levels = count;
  else if (levels < 0)
    levels = count == INT_MIN ? INT_MAX : -count;
}

// An unknown paper is refused here as in the positional format; keeping it would leave a page of
// zero size.
void read_paper(TextReader& reader, Config& config) {
  config.paper = find_paper(read_setup_word(reader));
  if (!config.paper) reader.report_required("paper size: DOS or DOSL or A4 or A4L");
}

void read_color_map(TextReader& reader, Config& config) {
  const char mode = reader.read_char();
  if (mode != 'g' && mode != 'r') reader.report_required("colour modes: g (gray), r (rgb)");
  config.color_mode = mode == 'g' ? ColorMode::gray : ColorMode::rgb;
}

void read_flush_scans(TextReader& reader, Config& config) {
  std::string word = read_setup_word(reader);
  to_upper_ascii(word);
  switch (word[0]) {
    case 'R':
      config.alignment = ScanAlignment::right;
      break;
    case 'C':
      config.alignment = ScanAlignment::centre;
      break;
    default:
      config.alignment = ScanAlignment::left;
  }
}

/// What a key's value is read as, and where it goes.
using ReadValue = void (*)(TextReader& reader, Config& config);

/// One key of the format, colon included.
struct Key {
  std::string_view label;
  ReadValue read;
};

// Searched from the top; the labels are distinct, so the order is only that of the manual.
constexpr Key keys[] = {
    {"input_data_file:",
     [](TextReader& r, Config& c) {
       std::string name;
       r.read_string(name, setup_string_capacity);  // an unclosed quote still gives its text
       c.input_file = name;
     }},
    {"output_ps_file:",
     [](TextReader& r, Config& c) {
       std::string name;
       r.read_string(name, setup_string_capacity);
       c.output_file = name;
     }},
    {"qrx_file:", [](TextReader& r, Config&) { read_setup_word(r); }},
    {"dpi:",
     [](TextReader& r, Config& c) {
       const std::optional<int> dpi = parse_dpi(read_setup_word(r));
       if (!dpi)
         r.report_required("dpi: a whole number from " + std::to_string(min_dpi) + " to " +
                           std::to_string(max_dpi));
       c.dpi = *dpi;
     }},
    {"image:",
     [](TextReader& r, Config& c) {
       c.image_dpi = parse_image_dpi(read_setup_word(r));
       if (!c.image_dpi)
         r.report_required("image: a whole number of dots per inch from " +
                           std::to_string(min_image_dpi) + " to " + std::to_string(max_image_dpi));
     }},
    {"from_line:",
     [](TextReader& r, Config& c) {
       c.first_line = static_cast<int>(r.read_long());
       c.notes_when_text = false;
     }},
    {"from_scan:", [](TextReader& r, Config& c) { c.first_scan = static_cast<int>(r.read_long()); }},
    {"take_n-th_point:",
     [](TextReader& r, Config& c) {
       c.take_nth_point = r.read_int();
       normalise_take_nth(c);
     }},
    {"plot_2line_note:",
     [](TextReader& r, Config& c) {
       c.notes = read_switch(r);
       c.notes_when_text = false;
     }},
    {"plot_2line_note_at:", [](TextReader& r, Config& c) { c.notes_at = read_real_pair(r); }},
    {"columns:", [](TextReader& r, Config& c) { read_column_spec(r, c.columns); }},
    {"rangeX:",
     [](TextReader& r, Config& c) {
       c.range_x = read_range(r);
       c.ranges_given.x = true;
     }},
    {"rangeY:",
     [](TextReader& r, Config& c) {
       c.range_y = read_range(r);
       c.ranges_given.y = true;
     }},
    {"rangeZ:",
     [](TextReader& r, Config& c) {
       c.range_z = read_range(r);
       c.ranges_given.z = true;
     }},
    {"logZ:", [](TextReader& r, Config& c) { c.log_z = read_switch(r); }},
    {"title:",
     [](TextReader& r, Config& c) { set_short_text(c.title, r.read_rest_of_line(setup_line_keep)); }},
    {"label_x:",
     [](TextReader& r, Config& c) {
       set_short_text(c.label_x, r.read_rest_of_line(setup_line_keep));
     }},
    {"label_y:",
     [](TextReader& r, Config& c) {
       set_short_text(c.label_y, r.read_rest_of_line(setup_line_keep));
     }},
    {"paper_format:", read_paper},
    {"graph_rel_size:", [](TextReader& r, Config& c) { c.graph_size = read_real_pair(r); }},
    {"graph_rel_shift:", [](TextReader& r, Config& c) { c.graph_shift = read_real_pair(r); }},
    {"color_map:", read_color_map},
    {"color_rgb_param:",
     [](TextReader& r, Config& c) {
       const std::string word = read_setup_word(r);
       c.rgb_formulas = parse_color_param(word, r.line_number);
     }},
    {"palette:", [](TextReader& r, Config& c) { c.palette = read_setup_word(r); }},
    {"seamless:", [](TextReader& r, Config& c) { c.seamless = read_switch(r); }},
    {"missing_color:",
     [](TextReader& r, Config& c) {
       const ColorValue color = parse_color(read_setup_word(r));
       if (!color.color) r.report_wrong("missing_color:", color.fault + "\n");
       c.missing_color = color.color;
     }},
    {"gray_formula:",
     [](TextReader& r, Config& c) { c.gray_formula = gray_formula_of(read_setup_word(r)); }},
    {"picture_photo:",
     [](TextReader& r, Config& c) {
       std::string word = read_setup_word(r);
       to_lower_ascii(word);
       c.negative = word == "negative";
     }},
    {"background:",
     [](TextReader& r, Config& c) {
       std::string word = read_setup_word(r);
       to_lower_ascii(word);
       c.black_background = word == "black";
     }},
    {"draw_graph_boundary:", [](TextReader& r, Config& c) { c.frame = read_switch(r); }},
    {"gray_box:", read_gray_box},
    {"gray_box_levels:", read_gray_box_levels},
    {"gray_box_pos:", [](TextReader& r, Config& c) { c.legend_pos = read_real_pair(r); }},
    {"gray_box_size:", [](TextReader& r, Config& c) { c.legend_size = read_real_pair(r); }},
    {"colorbar:", [](TextReader& r, Config& c) { c.colorbar = read_switch(r); }},
    {"colorbar_label:",
     [](TextReader& r, Config& c) {
       // The blanks after the colon would shift the centred title along the bar.
       const std::string text = r.read_rest_of_line(setup_line_keep);
       const std::size_t start = text.find_first_not_of(" \t");
       set_short_text(c.colorbar_label,
                      start == std::string::npos ? std::string() : text.substr(start));
     }},
    {"add_cmd_opts:",
     [](TextReader& r, Config&) {
       std::cerr << "WARNING: add_cmd_opts are not supported in new format.\n";
       r.end_line();
     }},
    {"flush_scans:", read_flush_scans},
    {"try_reduce_size:", [](TextReader& r, Config& c) { c.compact = read_switch(r); }},
    {"rel_font_size:",
     [](TextReader& r, Config& c) {
       const double size = r.read_double();
       c.font_scale = size > 0 ? size : 1.0;
     }},
    {"autoscale:",
     [](TextReader& r, Config& c) {
       std::string word = read_setup_word(r);
       to_lower_ascii(word);
       c.autoscale = parse_autoscale(word);
       c.autoscale_given = true;
     }},
    {"algorithm:",
     [](TextReader& r, Config& c) {
       std::string word = read_setup_word(r);
       to_upper_ascii(word);
       c.map_form = word == "TR" ? MapForm::rods : MapForm::grid;
     }},
    {"algorithm_TR_width:",
     [](TextReader& r, Config& c) {
       const double width = r.read_double();
       c.rod_width = width == 0 ? 0.5 : width;
     }},
    {"user_ticks_x:", [](TextReader& r, Config& c) { c.ticks_x.on = read_switch(r); }},
    {"user_ticks_y:", [](TextReader& r, Config& c) { c.ticks_y.on = read_switch(r); }},
    {"ticks_x_range:", [](TextReader& r, Config& c) { c.ticks_x.range = read_ticks(r); }},
    {"ticks_y_range:", [](TextReader& r, Config& c) { c.ticks_y.range = read_ticks(r); }},
    {"ticks_out:", [](TextReader& r, Config& c) { c.ticks_out = read_switch(r); }},
    {"vertical_yticks_labels:",
     [](TextReader& r, Config& c) { c.vertical_y_labels = read_switch(r); }},
    {"minor_x_freq:", [](TextReader& r, Config& c) { c.minor_x_freq = r.read_double(); }},
    {"minor_y_freq:", [](TextReader& r, Config& c) { c.minor_y_freq = r.read_double(); }},
    {"where_minorX:", [](TextReader& r, Config& c) { c.minor_x = read_minor_place(r); }},
    {"where_minorY:", [](TextReader& r, Config& c) { c.minor_y = read_minor_place(r); }},
    {"major_gridX:", [](TextReader& r, Config& c) { c.major_grid_x = read_switch(r); }},
    {"major_gridY:", [](TextReader& r, Config& c) { c.major_grid_y = read_switch(r); }},
    {"when_gridX:", [](TextReader& r, Config& c) { c.grid_x = read_grid_time(r); }},
    {"when_gridY:", [](TextReader& r, Config& c) { c.grid_y = read_grid_time(r); }},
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

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

/// The known label that `label` is likely a slip for: the nearest by edit distance with letter
/// case aside, when that distance is at most 2 and at most a third of the label's length (so
/// that short words do not all look like some label). Empty when none is that close.
std::string_view near_label(std::string_view label) {
  const std::string word = lower_case(label);
  std::string_view best;
  std::size_t best_distance = 3;
  for (const Key& key : keys) {
    const std::size_t distance = edit_distance(word, lower_case(key.label));
    if (distance < best_distance && 3 * distance <= key.label.size()) {
      best = key.label;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace

// keyword setup = { label [value] } "END"
void read_keyword_setup(TextReader& reader, Config& config) {
  std::string label;
  bool hinted = false;  // one hint is enough
  for (;;) {
    reader.read_word(label, setup_word_keep);
    if (const Key* key = find_key(label)) {
      key->read(reader, config);
      continue;
    }
    const std::string_view near = hinted ? std::string_view() : near_label(label);
    to_upper_ascii(label);
    if (label == "END") return;
    // The value of an unknown key is read as the next label, and usually reported in turn.
    std::cerr << "Unknown label: " << label << '\n';
    if (!near.empty()) {
      std::cerr << "hint: did you mean `" << near << "`?\n";
      hinted = true;
    }
    std::cerr.flush();
  }
}

}  // namespace quorix
