// The older routes' own readings of parameters: one-letter options that take their words
// otherwise than their value's rule says, and keyword setup keys that read or check their values
// otherwise than the option does. The parameter table names each of them, with how it differs;
// and the setters that several routes of one parameter share.
#pragma once

#include "config/config.h"
#include "config/parameter_table.h"
#include "util/reporter.h"

namespace quorix {

class TextReader;

// --- Setters shared by the routes of a parameter ---

/// The first line read; a first line given means that the data's first lines are not looked at.
void set_first_line(Config& config, int line);
void set_first_scan(Config& config, int scan);
/// The thinning, brought to 1 or more (see `normalise_take_nth`).
void set_take_nth_point(Config& config, int nth);
void set_label_x(Config& config, std::string_view text);
void set_label_y(Config& config, std::string_view text);
void set_legend_position(Config& config, RealPair position);

// --- One-letter options ---

/// -c g|r: the first letter of the word; anything else ends the run.
void color_mode_option(Config& config, OptionWords& words);
/// -r first_line first_scan nth: three parameters at once.
void line_selection_option(Config& config, OptionWords& words);
/// -L x y: the y label is the word after the option's own.
void labels_option(Config& config, OptionWords& words);
/// -N y x y | -N n: with y, the position follows as two more words.
void notes_option(Config& config, OptionWords& words);
/// -P: an unknown paper ends the run.
void paper_option(Config& config, OptionWords& words);
/// -R width: the rods form of the map; a width of 0 ends the run.
void rod_width_option(Config& config, OptionWords& words);
/// -K levels x y: the level count (its sign the legend's kind) and the position at once.
void legend_option(Config& config, OptionWords& words);
/// -F L|R|C: the alignment; any other word ends the run.
void flush_option(Config& config, OptionWords& words);
/// -f size: a size that is not positive ends the run.
void font_size_option(Config& config, OptionWords& words);
/// -tx from step to | -ty from step to: the user ticks of one axis, switched on.
void ticks_option(Config& config, OptionWords& words);
/// -l, -B, -b, -n: each time given, the setting turns over.
void toggle_log_z_option(Config& config, OptionWords& words);
void toggle_background_option(Config& config, OptionWords& words);
void toggle_frame_option(Config& config, OptionWords& words);
void toggle_negative_option(Config& config, OptionWords& words);
/// --dpi N: its report says "requires".
void dpi_option(Config& config, OptionWords& words);
/// --modern: set before anything is read; met in a setup file's option words it is refused.
void modern_option(Config& config, OptionWords& words);

// --- Keyword setup keys ---

/// color_map: one character, g or r.
void color_map_key(TextReader& reader, Config& config, Reporter& reporter);
/// columns: three source words; the count of columns read becomes what they need.
void columns_key(TextReader& reader, Config& config, Reporter& reporter);
/// picture_photo: the word negative (any case) is a negative image, any other a positive one.
void picture_photo_key(TextReader& reader, Config& config, Reporter& reporter);
/// background: the word black (any case) is a black background, any other a white one.
void background_key(TextReader& reader, Config& config, Reporter& reporter);
/// gray_box: NO, DISCRETE or SMOOTH (any case) keep the level count; other words change nothing.
void gray_box_key(TextReader& reader, Config& config, Reporter& reporter);
/// gray_box_levels: the count keeps the legend's kind.
void gray_box_levels_key(TextReader& reader, Config& config, Reporter& reporter);
/// add_cmd_opts: a warning; the rest of its line is passed over.
void add_cmd_opts_key(TextReader& reader, Config& config, Reporter& reporter);
/// flush_scans: a word whose first letter is R or C (any case); any other is left.
void flush_scans_key(TextReader& reader, Config& config, Reporter& reporter);
/// rel_font_size: a size that is not positive is 1.
void rel_font_size_key(TextReader& reader, Config& config, Reporter& reporter);
/// autoscale: the axes in any letter case.
void autoscale_key(TextReader& reader, Config& config, Reporter& reporter);
/// algorithm: TR (any case) is the rods form, any other word the grid.
void algorithm_key(TextReader& reader, Config& config, Reporter& reporter);
/// algorithm_TR_width: a width of 0 is 0.5; the form stays as it is.
void algorithm_tr_width_key(TextReader& reader, Config& config, Reporter& reporter);
/// ticks_x_range:, ticks_y_range: three reals; the axis's ticks stay off or on.
void ticks_x_range_key(TextReader& reader, Config& config, Reporter& reporter);
void ticks_y_range_key(TextReader& reader, Config& config, Reporter& reporter);
/// paper_format: an unknown paper ends the run, naming the line.
void paper_format_key(TextReader& reader, Config& config, Reporter& reporter);
/// when_gridX:, when_gridY: n, b or a (either case); any other word ends the run.
void when_grid_x_key(TextReader& reader, Config& config, Reporter& reporter);
void when_grid_y_key(TextReader& reader, Config& config, Reporter& reporter);

}  // namespace quorix
