// The table of parameters, and what is read from it: the option letters, the usage screen's long
// options, the nearest known name.
#include "config/parameter_table.h"

#include <algorithm>
#include <vector>

#include "config/legacy_routes.h"
#include "config/option_values.h"
#include "config/usage.h"
#include "util/failure.h"
#include "util/version.h"

#ifndef QUORIX_VERSION
// The version text placed in the --version message. A build that defines QUORIX_VERSION itself
// replaces this value.
#define QUORIX_VERSION "0.0.0"
#endif

namespace quorix {
namespace {

/// The value of a pair as a `RealPair` and as a `Range`.
RealPair pair_of(const Value& v) { return {v.real, v.second}; }
// Both helpers read the same two fields of a pair value. The first number is held in `real` and
// the second in `second`, so a range's start comes from `real` and its end from `second`.
Range range_of(const Value& v) { return {v.real, v.second}; }

// Narrows the value's whole number to int with a cast. It does no range check of its own; bounds
// such as the dpi limits are given in the row's value rule.
int whole_of(const Value& v) { return static_cast<int>(v.whole); }

// Maps the setup file's number for where minor ticks go. 1 gives the axis edge and 2 gives both
// edges. Every other number (0, a negative, 3 or more) gives no minor ticks, so "where_minorX: 2"
// selects both edges.
MinorTicks minor_place(long long place) {
  return place == 1   ? MinorTicks::axis_edge
         : place == 2 ? MinorTicks::both_edges
                      : MinorTicks::none;
}

/// Longest gray formula kept.
constexpr std::size_t gray_formula_limit = 255;

// These are shorthand rules that carry only a value kind. Rows that need an expected-value text or
// bounds, such as --dpi or --contour-width, build their own ValueRule inline.
constexpr ValueRule no_value{ValueKind::none};
constexpr ValueRule flag_value{ValueKind::flag};
constexpr ValueRule word_value{ValueKind::word};
constexpr ValueRule name_value{ValueKind::name};
constexpr ValueRule line_value{ValueKind::line};
constexpr ValueRule real_value{ValueKind::real};
constexpr ValueRule whole_value{ValueKind::whole};
constexpr ValueRule pair_value{ValueKind::pair};

/// The words of --scans, in the order of `ScanBreak`.
constexpr std::string_view scan_words[] = {"blank", "x", "y", "auto"};
// The choice row for --scans casts the index of the matched word straight to ScanBreak. The words
// must therefore stand in the enum's order. This check pins the last one: "auto", at index 3, must
// be from_data.
static_assert(static_cast<int>(ScanBreak::from_data) == 3, "scan_words follows ScanBreak");

/// The words of --shading, in the order of `Shading`.
constexpr std::string_view shading_words[] = {"flat", "smooth"};
// The --shading row casts the matched word's index to Shading. So "smooth", at index 1, must equal
// Shading::smooth.
static_assert(static_cast<int>(Shading::smooth) == 1, "shading_words follows Shading");
/// Refuses a value that a setter reads itself, in the words of the route it came by: an option
/// (line 0) or a key of the setup file.
[[noreturn]] void refuse_value(const Value& v, std::string_view option, std::string_view key,
                               std::string_view expected, std::string_view word) {
  if (v.line_number == 0)
    fail("Option --" + std::string(option) + " takes " + std::string(expected) + ", not " +
         std::string(word) + "\n");
  // This is the setup-file form of the report. The key already ends in ':', so the message begins
  // "size: ...".
  fail(std::string(key) + " " + std::string(expected) + " required on line " +
       std::to_string(v.line_number) + " !\n");
}

// The same text serves as the row's expected-value description and as the refusal message. This
// keeps the two routes' reports in agreement.
constexpr std::string_view aspect_expected = "equal or a ratio from 0.001 to 1000";
constexpr std::string_view size_expected =
    "a width and a height (or auto) from 10pt to 200in, in cm, mm, in or pt";

// The whole text goes to parse_aspect, which takes "equal" in any case or a number. If it returns
// nothing, the value is refused through the route it came by. Otherwise the aspect is stored.
void set_aspect(Config& c, const Value& v) {
  const std::optional<GraphAspect> aspect = parse_aspect(v.text);
  if (!aspect) refuse_value(v, "aspect", "aspect:", aspect_expected, v.text);
  c.page.aspect = *aspect;
}

// The width is read from the first word. The height stays empty, meaning the page is as tall as
// the figure needs, unless a second word other than "auto" is given. For "8.5cm 6cm", the width
// becomes 8.5/2.54*72 ≈ 240.9 bp and the height ≈ 170.1 bp. Either word outside 10 to 14400 bp is
// refused, and the report quotes that word.
void set_size(Config& c, const Value& v) {
  const std::optional<double> width = parse_figure_length(v.text);
  if (!width) refuse_value(v, "size", "size:", size_expected, v.text);
  FigureSize size{*width, std::nullopt};
  // The comparison with "auto" is exact, so "Auto" or "AUTO" is passed on to parse_figure_length
  // and refused there.
  if (v.second_text != "auto") {
    size.height = parse_figure_length(v.second_text);
    if (!size.height) refuse_value(v, "size", "size:", size_expected, v.second_text);
  }
  c.output.size = size;
}
// This is the text quoted when a --contours or contours: value is refused.
constexpr std::string_view contours_expected =
    "a number of levels, step=S or a list of levels a,b,c";
constexpr std::string_view shade_expected =
    "AZIMUTH[/ELEVATION]: degrees from 0 to 360, and above 0 up to 90";

// parse_contour_levels takes a level count, step=S, or a comma list. If it fails, the refusal
// quotes the fixed expected text and the given word. On success the parsed levels are moved into
// the map's contour settings.
void set_contours(Config& c, const Value& v) {
  std::string why;
  std::optional<ContourLevels> levels = parse_contour_levels(v.text, why);
  if (!levels) refuse_value(v, "contours", "contours:", contours_expected, v.text);
  c.map.contours.levels = std::move(levels);
}

// A refused light never reaches the assignment, so the stored optional always holds a light here.
void set_shade(Config& c, const Value& v) {
  const std::optional<ReliefLight> light = parse_relief_light(v.text);
  if (!light) refuse_value(v, "shade", "shade:", shade_expected, v.text);
  c.map.shade = light;
}

/// The words of --cells, in the order of `CellPlacement`.
constexpr std::string_view cell_words[] = {"corners", "points"};
// The --cells row casts the matched word's index to CellPlacement, so "points", at index 1, must
// be CellPlacement::points.
static_assert(static_cast<int>(CellPlacement::points) == 1, "cell_words follows CellPlacement");

// Showing the usage screen ends argument handling by throwing a Failure. The Failure carries the
// screen text, the stream to print on and 0. The -h and -? rows pass the error stream; --help
// passes standard output.
[[noreturn]] void show_usage(Config& config, ConsoleStream stream) {
  throw Failure{usage_text(config), stream, 0};
}

// The rows: the keyword format's keys in the order of its description (a mistyped key that is as
// near to two keys is taken for the earlier one), the long options in the order of the usage
// screen. Legacy routes say in `why` how they read otherwise.
constexpr Parameter table[] = {
    // --- Data selection ---
    {.name = "data file",
     .letter = 'i',
     .key = "input_data_file:",
     .slot = Slot::input_file,
     .arity = Arity::one,
     .value = name_value,
     .set = [](Config& c, const Value& v) { c.data.input_file = std::string(v.text); }},
    {.name = "document",
     .letter = 'o',
     .key = "output_ps_file:",
     .slot = Slot::output_file,
     .arity = Arity::one,
     .value = name_value,
     .set = [](Config& c, const Value& v) { c.output.file = std::string(v.text); }},
    {.name = "setup file's own name",
     .key = "qrx_file:",
     .value = word_value,
     .set = [](Config&, const Value&) {}},
    {.name = "first line",
     .letter = 'r',
     .key = "from_line:",
     .slot = Slot::first_line,
     .arity = Arity::three,
     .value = whole_value,
     .set = [](Config& c, const Value& v) { set_first_line(c, whole_of(v)); },
     .legacy = {.why = "-r gives the first line, the first scan and the thinning at once",
                .option = line_selection_option}},
    {.name = "first scan",
     .key = "from_scan:",
     .slot = Slot::first_scan,
     .value = whole_value,
     .set = [](Config& c, const Value& v) { set_first_scan(c, whole_of(v)); }},
    {.name = "thinning",
     .key = "take_n-th_point:",
     .slot = Slot::take_nth_point,
     .value = whole_value,
     .set = [](Config& c, const Value& v) { set_take_nth_point(c, whole_of(v)); }},
    {.name = "notes",
     .letter = 'N',
     .key = "plot_2line_note:",
     .slot = Slot::notes,
     .arity = Arity::one,
     .value = flag_value,
     .set = [](Config& c,
               const Value& v) { c.texts.notes = v.on ? NotesChoice::shown : NotesChoice::hidden; },
     .legacy = {.why = "-N takes y or n, and after y the position as two more words",
                .option = notes_option}},
    {.name = "notes position",
     .key = "plot_2line_note_at:",
     .value = pair_value,
     .set = [](Config& c, const Value& v) { c.texts.notes_at = pair_of(v); }},
    {.name = "columns",
     .key = "columns:",
     .slot = Slot::columns,
     .legacy = {.why = "the key takes all three sources; the columns read are what they need",
                .key = columns_key}},
    {.name = "x source",
     .letter = 'X',
     .arity = Arity::one,
     .value = word_value,
     .set = [](Config& c,
               const Value& v) { set_column_source(c.data.columns, std::string(v.text), 1); }},
    {.name = "y source",
     .letter = 'Y',
     .arity = Arity::one,
     .value = word_value,
     .set = [](Config& c,
               const Value& v) { set_column_source(c.data.columns, std::string(v.text), 2); }},
    {.name = "z source",
     .letter = 'Z',
     .arity = Arity::one,
     .value = word_value,
     .set = [](Config& c,
               const Value& v) { set_column_source(c.data.columns, std::string(v.text), 3); }},
    // --- Ranges ---
    {.name = "x range",
     .letter = 'x',
     .key = "rangeX:",
     .slot = Slot::range_x,
     .arity = Arity::two,
     .value = pair_value,
     .set =
         [](Config& c, const Value& v) {
           // The flag records that this axis's range was set explicitly, not just that the value
           // changed. Both fields are written together so they cannot disagree.
           c.scales.ranges.x = range_of(v);
           c.scales.ranges_given.x = true;
         }},
    {.name = "y range",
     .letter = 'y',
     .key = "rangeY:",
     .slot = Slot::range_y,
     .arity = Arity::two,
     .value = pair_value,
     .set =
         [](Config& c, const Value& v) {
           // The y range and its explicit-range flag are set together, as for x.
           c.scales.ranges.y = range_of(v);
           c.scales.ranges_given.y = true;
         }},
    {.name = "z range",
     .letter = 'z',
     .key = "rangeZ:",
     .slot = Slot::range_z,
     .arity = Arity::two,
     .value = pair_value,
     .set =
         [](Config& c, const Value& v) {
           // The z range and its explicit-range flag are set together, as for x.
           c.scales.ranges.z = range_of(v);
           c.scales.ranges_given.z = true;
         }},
    {.name = "logarithmic z",
     .letter = 'l',
     .key = "logZ:",
     .slot = Slot::log_z,
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.scales.log_z = v.on; },
     .legacy = {.why = "-l turns the setting over each time", .option = toggle_log_z_option}},
    // --- Texts and page ---
    {.name = "title",
     .letter = 'T',
     .key = "title:",
     .slot = Slot::title,
     .arity = Arity::one,
     .value = line_value,
     .set = [](Config& c, const Value& v) { set_short_text(c.texts.title, v.text); }},
    {.name = "x label",
     .letter = 'L',
     .key = "label_x:",
     .slot = Slot::label_x,
     .arity = Arity::one,
     .value = line_value,
     .set = [](Config& c, const Value& v) { set_label_x(c, v.text); },
     .legacy = {.why = "-L takes the y label from the word after its own",
                .option = labels_option}},
    {.name = "y label",
     .key = "label_y:",
     .slot = Slot::label_y,
     .value = line_value,
     .set = [](Config& c, const Value& v) { set_label_y(c, v.text); }},
    {.name = "paper",
     .letter = 'P',
     .key = "paper_format:",
     .slot = Slot::paper,
     .arity = Arity::one,
     .legacy = {.why = "each route reports an unknown paper in its own words",
                .option = paper_option,
                .key = paper_format_key}},
    {.name = "graph size",
     .letter = 'g',
     .key = "graph_rel_size:",
     .slot = Slot::graph_size,
     .arity = Arity::two,
     .value = pair_value,
     .set = [](Config& c, const Value& v) { c.page.graph_size = pair_of(v); }},
    {.name = "graph shift",
     .letter = 's',
     .key = "graph_rel_shift:",
     .slot = Slot::graph_shift,
     .arity = Arity::two,
     .value = pair_value,
     .set = [](Config& c, const Value& v) { c.page.graph_shift = pair_of(v); }},
    // --- Colours ---
    {.name = "colour mode",
     .letter = 'c',
     .key = "color_map:",
     .arity = Arity::one,
     .legacy = {.why = "the option reads its word's first letter, the key one character; each "
                       "reports another letter in its own words",
                .option = color_mode_option,
                .key = color_map_key}},
    {.name = "colour formulas",
     .letter = 'C',
     .key = "color_rgb_param:",
     .arity = Arity::one,
     .value = word_value,
     .set =
         [](Config& c, const Value& v) {
           c.map.rgb_formulas = parse_color_param(
               v.text,
               v.line_number > 0 ? std::optional<std::int64_t>(v.line_number) : std::nullopt,
               v.reporter);
         }},
    {.name = "gray formula",
     .letter = 'G',
     .key = "gray_formula:",
     .slot = Slot::gray_formula,
     .arity = Arity::one,
     .value = word_value,
     .set =
         [](Config& c, const Value& v) {
           // The text is cut to its first 255 characters before gray_formula_of removes blanks and
           // lowers the case. A long formula padded with blanks can therefore lose its tail even
           // though the stripped text would have fitted. The word "x" yields no formula.
           c.map.gray_formula = gray_formula_of(std::string(v.text.substr(0, gray_formula_limit)));
         }},
    {.name = "negative",
     .letter = 'n',
     .key = "picture_photo:",
     .slot = Slot::negative,
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.map.negative = v.on; },
     .legacy = {.why = "-n turns the setting over each time; the key takes the word negative",
                .option = toggle_negative_option,
                .key = picture_photo_key}},
    {.name = "black background",
     .letter = 'B',
     .key = "background:",
     .slot = Slot::background,
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.map.black_background = v.on; },
     .legacy = {.why = "-B turns the setting over each time; the key takes the word black",
                .option = toggle_background_option,
                .key = background_key}},
    {.name = "frame",
     .letter = 'b',
     .key = "draw_graph_boundary:",
     .slot = Slot::frame,
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.page.frame = v.on; },
     .legacy = {.why = "-b turns the setting over each time", .option = toggle_frame_option}},
    // --- Legend ---
    {.name = "legend kind",
     .key = "gray_box:",
     .legacy = {.why = "the key names the kind and keeps the level count", .key = gray_box_key}},
    {.name = "legend levels",
     .letter = 'K',
     .key = "gray_box_levels:",
     .slot = Slot::legend,
     .arity = Arity::three,
     .legacy = {.why = "-K gives the signed count (its sign the kind) and the position at once; "
                       "the key's count keeps the kind",
                .option = legend_option,
                .key = gray_box_levels_key}},
    {.name = "legend position",
     .key = "gray_box_pos:",
     .value = pair_value,
     .set = [](Config& c, const Value& v) { set_legend_position(c, pair_of(v)); }},
    {.name = "legend size",
     .key = "gray_box_size:",
     .value = pair_value,
     .set = [](Config& c, const Value& v) { c.legend.size = pair_of(v); }},
    {.name = "option words",
     .key = "add_cmd_opts:",
     .legacy = {.why = "only the positional format carries option words", .key = add_cmd_opts_key}},
    // --- Map ---
    {.name = "alignment",
     .letter = 'F',
     .key = "flush_scans:",
     .arity = Arity::one,
     .legacy = {.why = "the option takes exactly L, R or C; the key a word's first letter, and "
                       "left for any other",
                .option = flush_option,
                .key = flush_scans_key}},
    {.name = "compact",
     .letter = 'S',
     .key = "try_reduce_size:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.map.compact = v.on; }},
    {.name = "font size",
     .letter = 'f',
     .key = "rel_font_size:",
     .arity = Arity::one,
     .legacy = {.why = "the option refuses a size that is not positive; the key makes it 1",
                .option = font_size_option,
                .key = rel_font_size_key}},
    {.name = "autoscaled axes",
     .letter = 'a',
     .key = "autoscale:",
     .arity = Arity::one,
     .value = word_value,
     .set =
         [](Config& c, const Value& v) {
           // parse_autoscale fails on anything but a combination of x, y and z of at most three
           // letters. The given flag records that the axes were chosen explicitly, even when the
           // word chose none.
           c.scales.autoscale = parse_autoscale(v.text);
           c.scales.autoscale_given = true;
         },
     .legacy = {.why = "the key takes the axes in any letter case", .key = autoscale_key}},
    {.name = "map form",
     .key = "algorithm:",
     .slot = Slot::map_form,
     .legacy = {.why = "-R chooses the rods with their width", .key = algorithm_key}},
    {.name = "rod width",
     .letter = 'R',
     .key = "algorithm_TR_width:",
     .arity = Arity::one,
     .legacy = {.why = "-R also chooses the rods and refuses a width of 0; the key makes 0 into "
                       "0.5; the positional format refuses 0 naming the line",
                .option = rod_width_option,
                .key = algorithm_tr_width_key}},
    // --- Ticks and grids ---
    {.name = "user x ticks",
     .key = "user_ticks_x:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.ticks_x.on = v.on; }},
    {.name = "user y ticks",
     .key = "user_ticks_y:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.ticks_y.on = v.on; }},
    {.name = "x ticks",
     .letter = 't',
     .key = "ticks_x_range:",
     .arity = Arity::four,
     .legacy = {.why = "-t names the axis (x or y) and switches its ticks on; the keys give the "
                       "ticks alone",
                .option = ticks_option,
                .key = ticks_x_range_key}},
    {.name = "y ticks", .key = "ticks_y_range:", .legacy = {.key = ticks_y_range_key}},
    {.name = "ticks outward",
     .key = "ticks_out:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.ticks_out = v.on; }},
    {.name = "vertical y tick labels",
     .key = "vertical_yticks_labels:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.vertical_y_labels = v.on; }},
    {.name = "tick labels with the same decimals",
     .long_name = "same-decimals",
     .key = "same_decimals:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.same_decimals = v.on; },
     .help = "--same-decimals  ... the tick labels of an axis with the same number of decimals\n"},
    {.name = "minor x ticks per step",
     .key = "minor_x_freq:",
     .value = real_value,
     .set = [](Config& c, const Value& v) { c.axes.minor_x_freq = v.real; }},
    {.name = "minor y ticks per step",
     .key = "minor_y_freq:",
     .value = real_value,
     .set = [](Config& c, const Value& v) { c.axes.minor_y_freq = v.real; }},
    {.name = "minor x ticks' place",
     .key = "where_minorX:",
     .value = whole_value,
     .set = [](Config& c, const Value& v) { c.axes.minor_x = minor_place(v.whole); }},
    {.name = "minor y ticks' place",
     .key = "where_minorY:",
     .value = whole_value,
     .set = [](Config& c, const Value& v) { c.axes.minor_y = minor_place(v.whole); }},
    {.name = "major x grid",
     .key = "major_gridX:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.major_grid_x = v.on; }},
    {.name = "major y grid",
     .key = "major_gridY:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.axes.major_grid_y = v.on; }},
    {.name = "x grid time", .key = "when_gridX:", .legacy = {.key = when_grid_x_key}},
    {.name = "y grid time", .key = "when_gridY:", .legacy = {.key = when_grid_y_key}},
    // --- Run ---
    {.name = "nothing", .letter = 'p', .value = no_value, .set = [](Config&, const Value&) {}},
    {.name = "wait at the end",
     .letter = 'w',
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.run.wait_before_close = v.on; }},
    {.name = "usage",
     .letter = 'h',
     .value = no_value,
     .set = [](Config& c, const Value&) { show_usage(c, ConsoleStream::err); }},
    {.name = "usage",
     .letter = '?',
     .value = no_value,
     .set = [](Config& c, const Value&) { show_usage(c, ConsoleStream::err); }},
    // --- The long options, in the order of the usage screen ---
    {.name = "usage on standard output",
     .long_name = "help",
     .value = no_value,
     .set = [](Config& c, const Value&) { show_usage(c, ConsoleStream::out); },
     .help = "--help           ... this screen, on standard output\n"},
    {.name = "version",
     .long_name = "version",
     .value = no_value,
     .set =
         [](Config&, const Value&) {
           // --version, like --help, ends argument handling by throwing a Failure. It carries the
           // message, standard output and 0, so nothing after it on the command line is read.
           throw Failure{std::string("quorix ") + QUORIX_VERSION + " (version " + release_name +
                             ")\n",
                         ConsoleStream::out, 0};
         },
     .help = "--version        ... the program's version\n"},
    {.name = "safe mode",
     .long_name = "safe",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.run.safe = v.on; },
     .help = "--safe           ... refuse every command named in the setup file, its option\n"
             "                     words or the command line (\"<cmd\" input, \"|cmd\" output)\n"},
    {.name = "PNG resolution",
     .long_name = "dpi",
     .key = "dpi:",
     .arity = Arity::one,
     .value = {ValueKind::whole, "a whole number from 10 to 2400", min_dpi, max_dpi},
     .set = [](Config& c, const Value& v) { c.output.dpi = whole_of(v); },
     .help = "--dpi N          ... resolution of a .png output in dots per inch (default 150)\n",
     .legacy = {.why = "the option's report says \"requires\"", .option = dpi_option}},
    {.name = "palette",
     .long_name = "palette",
     .key = "palette:",
     .arity = Arity::one,
     .value = {ValueKind::word, "a palette name or a CPT file"},
     .set = [](Config& c, const Value& v) { c.map.palette = std::string(v.text); },
     .help = "--palette NAME   ... gray, viridis, cividis, magma, inferno, plasma, bluered,\n"
             "                     or a CPT file (FILE.cpt)\n"},
    {.name = "colour bar",
     .long_name = "colorbar",
     .key = "colorbar:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.legend.colorbar = v.on; },
     .help = "--colorbar       ... a colour bar instead of the legend; --colorbar-label TEXT\n"},
    {.name = "colour bar's title",
     .long_name = "colorbar-label",
     .key = "colorbar_label:",
     .arity = Arity::one,
     .value = {ValueKind::text},
     .set = [](Config& c, const Value& v) { set_short_text(c.legend.colorbar_label, v.text); }},
    {.name = "seam-free cells",
     .long_name = "seamless",
     .key = "seamless:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.map.seamless = v.on; },
     .help = "--seamless       ... no light seams between cells in smoothing viewers\n"},
    {.name = "missing colour",
     .long_name = "missing-color",
     .key = "missing_color:",
     .arity = Arity::one,
     .value = {ValueKind::color},
     .set = [](Config& c, const Value& v) { c.map.missing_color = v.color; },
     .help = "--missing-color C... colour of missing values (#rrggbb, r,g,b or a name)\n"},
    {.name = "image form",
     .long_name = "image",
     .key = "image:",
     .arity = Arity::optional,
     .value = {ValueKind::whole, "a whole number of dots per inch from 10 to 2400", min_image_dpi,
               max_image_dpi},
     .set =
         [](Config& c, const Value& v) {
           // The `given` field is false when --image appears without "=DPI", and the default image
           // resolution is then used. Switching vector off here lets a later --vector or --image
           // override an earlier one.
           c.map.image_dpi = v.given ? whole_of(v) : default_image_dpi;
           c.map.vector = false;
         },
     .help = "--image[=DPI]    ... the map as one picture (default 300 dpi); --vector: never\n"},
    {.name = "vector form",
     .long_name = "vector",
     .key = "vector:",
     .value = flag_value,
     .set =
         [](Config& c, const Value& v) {
           // Turning --vector on drops any image resolution so the map is drawn as vectors.
           // Turning it off only clears the flag and leaves no image resolution restored.
           if (v.on) c.map.image_dpi.reset();
           c.map.vector = v.on;
         }},
    {.name = "scan ends",
     .long_name = "scans",
     .key = "scans:",
     .arity = Arity::one,
     .value = {.kind = ValueKind::choice, .expected = "blank, x, y or auto", .words = scan_words},
     .set = [](Config& c, const Value& v) { c.data.scan_break = static_cast<ScanBreak>(v.whole); },
     .help = "--scans WAY      ... where a scan ends: blank (at blank lines), x or y (also where\n"
             "                     that coordinate changes), auto (as the data's first lines show)\n"},
    {.name = "shading",
     .long_name = "shading",
     .key = "shading:",
     .arity = Arity::one,
     .value = {.kind = ValueKind::choice, .expected = "flat or smooth", .words = shading_words},
     .set = [](Config& c, const Value& v) { c.map.shading = static_cast<Shading>(v.whole); },
     .help = "--shading WAY    ... flat (one colour a cell) or smooth (colours interpolated\n"
             "                     between the data points)\n"},
    {.name = "graph's aspect",
     .long_name = "aspect",
     .key = "aspect:",
     .arity = Arity::one,
     .value = {ValueKind::word, aspect_expected},
     .set = set_aspect,
     .help = "--aspect A       ... equal (a unit of x as long as one of y) or the graph's height\n"
             "                     over its width; the graph as large as its room allows\n"},
    {.name = "figure's size",
     .long_name = "size",
     .key = "size:",
     .arity = Arity::two,
     .value = {ValueKind::word_pair, size_expected},
     .set = set_size,
     .help = "--size W H       ... a .pdf or .png page of W by H (8.5cm 6cm; H auto: as the\n"
             "                     figure needs), the whole figure scaled to fit\n"},
    {.name = "cropped page",
     .long_name = "crop",
     .key = "crop:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.output.crop = v.on; },
     .help = "--crop           ... a .pdf or .png page as large as the figure (as an .eps)\n"},
    {.name = "cell placement",
     .long_name = "cells",
     .key = "cells:",
     .arity = Arity::one,
     .value = {.kind = ValueKind::choice, .expected = "corners or points", .words = cell_words},
     .set = [](Config& c, const Value& v) { c.map.cells = static_cast<CellPlacement>(v.whole); },
     .help = "--cells WHERE    ... corners (a cell between four points, their mean) or points\n"
             "                     (a cell around each point, in its own colour)\n"},
    {.name = "contour lines",
     .long_name = "contours",
     .key = "contours:",
     .arity = Arity::one,
     .value = {ValueKind::word, contours_expected},
     .set = set_contours,
     .help = "--contours L     ... contour lines over the map: N round levels, step=S, or a,b,c\n"
             "                     (--contour-color C, --contour-width PT, --contour-major K:\n"
             "                     every K-th line thicker, --contour-labels: values on lines)\n"},
    {.name = "contour colour",
     .long_name = "contour-color",
     .key = "contour_color:",
     .arity = Arity::one,
     .value = {ValueKind::color},
     .set = [](Config& c, const Value& v) { c.map.contours.color = v.color; }},
    {.name = "contour width",
     .long_name = "contour-width",
     .key = "contour_width:",
     .arity = Arity::one,
     .value = {ValueKind::real, "a line width in points from 0.05 to 20", 0.05, 20},
     .set = [](Config& c, const Value& v) { c.map.contours.width = v.real; }},
    {.name = "major contours",
     .long_name = "contour-major",
     .key = "contour_major:",
     .arity = Arity::one,
     .value = {ValueKind::whole, "a whole number from 2 to 100", 2, 100},
     .set = [](Config& c, const Value& v) { c.map.contours.major = whole_of(v); }},
    {.name = "contour labels",
     .long_name = "contour-labels",
     .key = "contour_labels:",
     .value = flag_value,
     .set = [](Config& c, const Value& v) { c.map.contours.labels = v.on; }},
    {.name = "relief shading",
     .long_name = "shade",
     .key = "shade:",
     .arity = Arity::one,
     .value = {ValueKind::word, shade_expected},
     .set = set_shade,
     .help = "--shade AZ[/EL]  ... relief shading: the colours lit from azimuth AZ (degrees\n"
             "                     clockwise from north) at elevation EL (default 45)\n"},
    {.name = "present-day defaults",
     .long_name = "modern",
     .value = no_value,
     .help = "--modern         ... present-day defaults: autoscale, notes only when text,\n"
             "                     viridis, colour bar, seam-free, an image for large maps,\n"
             "                     --scans auto, --cells points, --crop\n",
     .legacy = {.why = "its defaults are set before the setup file is read (see modern.h)",
                .option = modern_option}},
};

/// The marker of a word count in the option letters.
constexpr char marker_of(Arity arity) {
  // The marker that follows a letter in the option-letter string tells how many words the option
  // takes. One word is ':', two ';', three '!' and four '_'. Options with no words, or an optional
  // value, get no marker (0).
  switch (arity) {
    case Arity::one:
      return ':';
    case Arity::two:
      return ';';
    case Arity::three:
      return '!';
    case Arity::four:
      return '_';
    default:
      return 0;
  }
}

/// The option letters of the table with their markers.
constexpr std::size_t letters_length() {
  // Each lettered row adds 2 if it has a marker and 1 otherwise. This count sizes the array built
  // below at compile time.
  std::size_t length = 0;
  for (const Parameter& row : table)
    if (row.letter != 0) length += marker_of(row.arity) != 0 ? 2 : 1;
  return length;
}

// The rows are walked in table order, and each letter is written with its marker. The string
// therefore starts "i:o:r!N:X:Y:Z:x;y;z;l", taken from the data, range and log-z rows.
constexpr std::array<char, letters_length()> make_letters() {
  std::array<char, letters_length()> letters{};
  std::size_t at = 0;
  for (const Parameter& row : table) {
    if (row.letter == 0) continue;
    letters[at++] = row.letter;
    if (const char marker = marker_of(row.arity)) letters[at++] = marker;
  }
  return letters;
}

// The string is built at compile time. It has exactly the counted length and no terminating null,
// so option_letters passes its size along with its data.
constexpr auto letters = make_letters();

/// Whether the table's names are well formed: every name appears once, every key ends in ':', a
/// letter is none of the markers, an optional value only on a long option. (That every route a
/// row names can be read, its rule's words matching its option's, is checked by a test: a
/// sanitizing build cannot compare function addresses at compile time.)
constexpr bool table_is_well_formed() {
  // Every pair of rows is compared once (i before j), and the first broken rule makes the check
  // false. The static_assert below turns that into a build error.
  const std::size_t count = std::size(table);
  for (std::size_t i = 0; i < count; ++i) {
    const Parameter& a = table[i];
    // A letter that is itself a marker character would be read as the previous letter's word
    // count, so such a letter is refused.
    if (a.letter != 0 && arguments_of_marker(a.letter) != 0) return false;
    if (!a.key.empty() && a.key.back() != ':') return false;
    // An optional value is allowed only on a row with a long name; --image[=DPI] is the table's
    // one such row.
    if (a.arity == Arity::optional && a.long_name.empty()) return false;
    for (std::size_t j = i + 1; j < count; ++j) {
      const Parameter& b = table[j];
      if (a.letter != 0 && a.letter == b.letter) return false;
      if (!a.long_name.empty() && a.long_name == b.long_name) return false;
      if (!a.key.empty() && a.key == b.key) return false;
      // Slot::none is shared by every row the positional format does not read, so only real slots
      // must be unique.
      if (a.slot != Slot::none && a.slot == b.slot) return false;
    }
  }
  return true;
}
static_assert(table_is_well_formed(), "every name once");

// Only the ASCII letters A to Z are lowered, independent of the locale. The key lookup in
// nearest_name compares words by this lower form.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

// The span views the static table, so the rows it yields, and any pointers to them, stay valid for
// the whole run.
std::span<const Parameter> parameters() { return table; }

// Rows without a short option hold letter 0. Refusing 0 first keeps such a lookup from returning
// the first of those rows.
const Parameter* parameter_of_letter(char letter) {
  if (letter == 0) return nullptr;
  for (const Parameter& row : table)
    if (row.letter == letter) return &row;
  return nullptr;
}

// Many rows have an empty long name, so an empty name is refused rather than matched to the first
// of them.
const Parameter* parameter_of_long_name(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const Parameter& row : table)
    if (row.long_name == name) return &row;
  return nullptr;
}

// Rows reachable only by option have an empty key, so an empty key is refused rather than matched
// to one of them.
const Parameter* parameter_of_key(std::string_view key) {
  if (key.empty()) return nullptr;
  for (const Parameter& row : table)
    if (row.key == key) return &row;
  return nullptr;
}

// This returns the first row holding the slot. The well-formedness check makes that row the only
// one for any slot other than none.
const Parameter& parameter_of_slot(Slot slot) {
  for (const Parameter& row : table)
    if (row.slot == slot) return row;
  // Every slot the positional reader asks for has its row (a test goes through them all).
  throw Failure{"no parameter for a positional slot\n"};
}

// The view covers all the letters and markers, with no null at its end.
std::string_view option_letters() { return {letters.data(), letters.size()}; }

// The help texts are joined in table order, so the long options appear as their rows are ordered.
// Rows with an empty help add nothing.
std::string long_option_help() {
  std::string help;
  for (const Parameter& row : table) help += row.help;
  return help;
}

// This is a Levenshtein distance in which swapping two neighbouring characters also costs 1. For
// example, "rnage" against "range" gives 1, not 2. `before`, `previous` and `row` hold the rows
// for i-2, i-1 and i. An empty `a` returns the length of `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment: three rows of the table are enough.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      // A swap of two adjacent characters counts as one edit, measured from the row two steps
      // back.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // The two swaps rotate the rows: the finished row becomes `previous`, the old `previous`
    // becomes `before`, and the oldest row is reused as scratch. After the last pass, `previous`
    // holds the final row.
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return previous[b.size()];
}

// For long options there is no distance limit, so any word gets a suggestion as long as some row
// has a long name. For example, "col" begins both "colorbar" and "colorbar-label" at distance 0,
// and "colorbar" is returned as the alphabetically first.
std::optional<std::string_view> nearest_name(std::string_view word, NameKind kind) {
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  if (kind == NameKind::long_option) {
    // A known name that the word begins with, or that begins with the word, is the likeliest;
    // of equally near names the first in alphabetical order.
    for (const Parameter& row : table) {
      const std::string_view name = row.long_name;
      if (name.empty()) continue;
      const std::size_t distance =
          name.starts_with(word) || word.starts_with(name) ? 0 : edit_distance(word, name);
      if (!best || distance < best_distance || (distance == best_distance && name < *best)) {
        best = name;
        best_distance = distance;
      }
    }
    return best;
  }
  // Keys are compared in lower case on both sides. So "RANGEX:" has distance 0 to "rangeX:".
  const std::string lower = lower_case(word);
  // Starting the best distance at 3 admits only keys within two edits of the word.
  best_distance = 3;
  for (const Parameter& row : table) {
    const std::string_view key = row.key;
    if (key.empty()) continue;
    const std::size_t distance = edit_distance(lower, lower_case(key));
    // A key is taken only if it is at most a third edits, which keeps short keys from matching
    // loosely. "dpi:" accepts one edit, since 3 ≤ 4, but not two, since 6 > 4. The strict < keeps
    // the earlier row on a tie, so "rangeq:" is one edit from rangeX:, rangeY: and rangeZ:, and
    // yields rangeX:.
    if (distance < best_distance && 3 * distance <= key.size()) {
      best = key;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace quorix
