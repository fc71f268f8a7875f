// The older routes' own readings of parameters, and the setters their routes share.
#include "config/legacy_routes.h"

#include <cctype>
#include <climits>
#include <string>

#include "config/option_values.h"
#include "config/setup_file.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// The absolute value of a level count; the one count without a positive twin saturates.
int magnitude(int levels) {
  // Negating INT_MIN would overflow int, so that one count becomes INT_MAX; any other count gives
  // its plain absolute value, so -8 and 8 both give 8.
  if (levels == INT_MIN) return INT_MAX;
  return levels < 0 ? -levels : levels;
}

/// Three reals: first tick, step, last tick.
TickRange read_ticks(TextReader& reader) {
  // Separate statements fix the reading order: the first real read is the first tick, the second
  // is the step, and the third is the last tick.
  const double from = reader.read_double();
  const double step = reader.read_double();
  return {from, step, reader.read_double()};
}

/// When a grid is drawn: the single letter n (never), b (before the map) or a (after it), in
/// either case. Any other word ends the run.
GridTime read_grid_time(TextReader& reader) {
  const std::string word = read_setup_word(reader);
  // Only a one-letter word is looked at, so "never" or "after" written out in full reach the
  // failure below, just as an unknown letter does.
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

}  // namespace

// --- Setters ---

void set_first_line(Config& config, int line) {
  config.data.first_line = line;
  // Naming a first line turns a notes choice left to the data into shown notes; a choice already
  // shown or hidden is kept.
  if (config.texts.notes == NotesChoice::when_text) config.texts.notes = NotesChoice::shown;
}

void set_first_scan(Config& config, int scan) { config.data.first_scan = scan; }

void set_take_nth_point(Config& config, int nth) {
  config.data.take_nth_point = nth;
  // The normalisation runs after the store, so it works on the value just given.
  normalise_take_nth(config.data);
}

void set_label_x(Config& config, std::string_view text) {
  set_short_text(config.texts.label_x, text);
}

void set_label_y(Config& config, std::string_view text) {
  set_short_text(config.texts.label_y, text);
}

void set_legend_position(Config& config, RealPair position) { config.legend.position = position; }

// --- One-letter options ---

void color_mode_option(Config& config, OptionWords& words) {
  const std::string_view mode = words.arguments[0];
  // Only the first character decides: "g", "gray" and "green" all choose gray, "r" and "rgb"
  // choose rgb, and an empty word ends the run.
  if (mode.empty() || (mode[0] != 'g' && mode[0] != 'r'))
    fail("Available colour modes: g (gray), r (rgb)\n");
  config.map.color_mode = mode[0] == 'g' ? ColorMode::gray : ColorMode::rgb;
}

void line_selection_option(Config& config, OptionWords& words) {
  // The three words are taken in this order: first line, first scan, then every nth point.
  // set_first_line may also change the notes choice.
  set_first_line(config, parse_integer(words.arguments[0]));
  set_first_scan(config, parse_integer(words.arguments[1]));
  set_take_nth_point(config, parse_integer(words.arguments[2]));
}

void labels_option(Config& config, OptionWords& words) {
  int& index = words.next_index;
  // The y label is not among this option's own arguments; it is the next word of the list, taken
  // at next_index. The index is then moved past that word so the scanner does not read it as an
  // option.
  if (index < 0 || static_cast<std::size_t>(index) >= words.list.size()) fail("Missing label!\n");
  set_label_x(config, words.arguments[0]);
  set_label_y(config, words.list[static_cast<std::size_t>(index)]);
  ++index;
}

void notes_option(Config& config, OptionWords& words) {
  const std::string_view choice = words.arguments[0];
  // Only a first character of y or Y shows the notes and reads their position from the list at
  // next_index. Any other word, including an empty one, hides them.
  if (!choice.empty() && (choice[0] == 'y' || choice[0] == 'Y')) {
    config.texts.notes = NotesChoice::shown;
    config.texts.notes_at = parse_note_position(words.list, words.next_index);
  } else {
    config.texts.notes = NotesChoice::hidden;
  }
}

void paper_option(Config& config, OptionWords& words) {
  config.page.paper = find_paper(words.arguments[0]);
  if (!config.page.paper) fail("Required: paper size: DOS or DOSL or A4 or A4L\n");
}

void rod_width_option(Config& config, OptionWords& words) {
  // The rod form is chosen before the width is checked. A negative width is accepted here; only an
  // exact 0 ends the run.
  config.map.form = MapForm::rods;
  config.map.rod_width = parse_real(words.arguments[0]);
  if (config.map.rod_width == 0) fail("Rod Width cannot be 0 !\n");
}

void legend_option(Config& config, OptionWords& words) {
  config.legend.levels = parse_integer(words.arguments[0]);
  RealPair position{};
  // The two words after the level count are the legend's x and y position.
  parse_pair(words.arguments[1], words.arguments[2], position);
  set_legend_position(config, position);
}

void flush_option(Config& config, OptionWords& words) {
  const std::string_view side = words.arguments[0];
  // Only the exact upper-case words L, R and C are accepted here, so "l" or "Left" end the run.
  // The setup key flush_scans_key upper-cases its word and falls back to left instead.
  if (side != "L" && side != "R" && side != "C") fail("Flush scans: Left, Right or Center\n");
  config.map.alignment = side == "L"   ? ScanAlignment::left
                         : side == "R" ? ScanAlignment::right
                                       : ScanAlignment::centre;
}

void font_size_option(Config& config, OptionWords& words) {
  config.page.font_scale = parse_real(words.arguments[0]);
  // Written so that NaN is refused as well.
  if (!(config.page.font_scale > 0)) fail("Font scale must be positive!\n");
}

void ticks_option(Config& config, OptionWords& words) {
  const std::string_view axis = words.arguments[0];
  // The byte is cast to unsigned char before std::toupper, which needs such a value. Only the
  // first letter counts, in either case, so "x" and "Xaxis" both choose the x axis.
  const int letter = axis.empty() ? 0 : std::toupper(static_cast<unsigned char>(axis[0]));
  if (letter != 'X' && letter != 'Y')
    fail_on_out("parameters of ticks: x from step to | y from to step\n");
  UserTicks& ticks = letter == 'X' ? config.axes.ticks_x : config.axes.ticks_y;
  // The range is created before it is parsed, because the parser writes into it. The ticks are
  // switched on only after parsing.
  ticks.range.emplace();
  parse_tick_range(words.arguments[1], words.arguments[2], words.arguments[3], *ticks.range);
  ticks.on = true;
}

void toggle_log_z_option(Config& config, OptionWords&) {
  // Each appearance of a toggle flips the setting, so giving the same option twice brings back the
  // value it had before.
  config.scales.log_z = !config.scales.log_z;
}

void toggle_background_option(Config& config, OptionWords&) {
  config.map.black_background = !config.map.black_background;
}

void toggle_frame_option(Config& config, OptionWords&) { config.page.frame = !config.page.frame; }

void toggle_negative_option(Config& config, OptionWords&) {
  config.map.negative = !config.map.negative;
}

void dpi_option(Config& config, OptionWords& words) {
  const std::string_view value = words.arguments[0];
  // Accepts a whole number from min_dpi to max_dpi (10 to 2400). For any other word, the message
  // names the rejected text.
  const std::optional<int> dpi = parse_whole_in_range(value, min_dpi, max_dpi);
  if (!dpi)
    fail("Option --dpi requires a whole number from " + std::to_string(min_dpi) + " to " +
         std::to_string(max_dpi) + ", not " + std::string(value) + "\n");
  config.output.dpi = *dpi;
}

void modern_option(Config& config, OptionWords&) {
  // The run sets these defaults before anything else is read (see modern.h); met here first, it
  // would override what was read before it.
  if (!config.run.modern) fail("Option --modern belongs on the command line\n");
}

// --- Keyword setup keys ---

void color_map_key(TextReader& reader, Config& config, Reporter&) {
  const char mode = reader.read_char();
  // A single character is read, and case matters: only a lower-case g or r is accepted.
  if (mode != 'g' && mode != 'r') reader.report_required("colour modes: g (gray), r (rgb)");
  config.map.color_mode = mode == 'g' ? ColorMode::gray : ColorMode::rgb;
}

void columns_key(TextReader& reader, Config& config, Reporter&) {
  read_column_spec(reader, config.data.columns);
}

void picture_photo_key(TextReader& reader, Config& config, Reporter&) {
  std::string word = read_setup_word(reader);
  to_lower_ascii(word);
  // The word is compared after lower-casing, so "Negative" gives a negative image. Any other word
  // switches the negative image off.
  config.map.negative = word == "negative";
}

void background_key(TextReader& reader, Config& config, Reporter&) {
  std::string word = read_setup_word(reader);
  to_lower_ascii(word);
  // The same rule as picture_photo_key: only "black", in any case, gives a black background, and
  // any other word gives the plain one.
  config.map.black_background = word == "black";
}

// "NO" hides the legend; "DISCRETE" and "SMOOTH" choose its kind and keep its level count (8 when
// there was none). Other words change nothing.
void gray_box_key(TextReader& reader, Config& config, Reporter&) {
  std::string word = read_setup_word(reader);
  to_upper_ascii(word);
  int& levels = config.legend.levels;
  // For example, levels 5 with SMOOTH becomes -5, levels -3 with DISCRETE becomes 3, and levels 0
  // with SMOOTH becomes -8.
  if (word == "NO") {
    levels = 0;
  } else if (word == "DISCRETE") {
    levels = levels == 0 ? 8 : magnitude(levels);
  } else if (word == "SMOOTH") {
    levels = levels == 0 ? -8 : -magnitude(levels);
  }
}

// The count keeps the kind chosen so far: a smooth legend stays smooth, no legend stays none.
void gray_box_levels_key(TextReader& reader, Config& config, Reporter&) {
  const int count = reader.read_int();
  int& levels = config.legend.levels;
  // The count takes the sign of the current kind: with levels at -4, a count of 6 gives -6.
  // INT_MIN is saturated as in magnitude.
  if (levels > 0)
    levels = count;
  else if (levels < 0)
    levels = count == INT_MIN ? INT_MAX : -count;
}

void add_cmd_opts_key(TextReader& reader, Config&, Reporter& reporter) {
  reporter.warning("WARNING: add_cmd_opts are not supported in new format.\n");
  // The rest of the line is skipped, so its words are not read as the next key.
  reader.end_line();
}

void flush_scans_key(TextReader& reader, Config& config, Reporter&) {
  std::string word = read_setup_word(reader);
  to_upper_ascii(word);
  // Only the first letter of the upper-cased word decides: "right" gives right, "centre" gives
  // centre, and any other word, including "LEFT", gives left.
  switch (word[0]) {
    case 'R':
      config.map.alignment = ScanAlignment::right;
      break;
    case 'C':
      config.map.alignment = ScanAlignment::centre;
      break;
    default:
      config.map.alignment = ScanAlignment::left;
  }
}

void rel_font_size_key(TextReader& reader, Config& config, Reporter&) {
  const double size = reader.read_double();
  // A size of 0 or below, or NaN (which fails the comparison), falls back to 1.0. This keeps the
  // font scale positive without ending the run.
  config.page.font_scale = size > 0 ? size : 1.0;
}

void autoscale_key(TextReader& reader, Config& config, Reporter&) {
  std::string word = read_setup_word(reader);
  to_lower_ascii(word);
  config.scales.autoscale = parse_autoscale(word);
  // The flag records that a choice was made here, even when the word names no axis.
  config.scales.autoscale_given = true;
}

void algorithm_key(TextReader& reader, Config& config, Reporter&) {
  std::string word = read_setup_word(reader);
  to_upper_ascii(word);
  // Only "TR", in any case, chooses rods; every other word chooses the grid.
  config.map.form = word == "TR" ? MapForm::rods : MapForm::grid;
}

void algorithm_tr_width_key(TextReader& reader, Config& config, Reporter&) {
  const double width = reader.read_double();
  // A width of 0 becomes 0.5, so the rod width is never 0. A negative width is kept as given.
  config.map.rod_width = width == 0 ? 0.5 : width;
}

void ticks_x_range_key(TextReader& reader, Config& config, Reporter&) {
  // Unlike ticks_option, this key only stores the range and leaves the on flag as it was.
  config.axes.ticks_x.range = read_ticks(reader);
}

void ticks_y_range_key(TextReader& reader, Config& config, Reporter&) {
  config.axes.ticks_y.range = read_ticks(reader);
}

// An unknown paper is refused here as in the positional format; keeping it would leave a page of
// zero size.
void paper_format_key(TextReader& reader, Config& config, Reporter&) {
  config.page.paper = find_paper(read_setup_word(reader));
  if (!config.page.paper) reader.report_required("paper size: DOS or DOSL or A4 or A4L");
}

void when_grid_x_key(TextReader& reader, Config& config, Reporter&) {
  config.axes.grid_x = read_grid_time(reader);
}

void when_grid_y_key(TextReader& reader, Config& config, Reporter&) {
  config.axes.grid_y = read_grid_time(reader);
}

}  // namespace quorix
