// The option scanner, the option table and the checks that close the command line.
#include "config/option_scanner.h"

#include <cctype>
#include <iostream>
#include <string>
#include <utility>

#include "config/option_values.h"
#include "app/run.h"
#include "config/column_sources.h"
#include "formula/formula.h"
#include "platform/console.h"

namespace quorix {

OptionScanner option_scanner;

namespace {

/// Longest gray formula taken from the command line.
constexpr std::size_t gray_formula_limit = 255;

/// Whether `c` introduces an option word.
constexpr bool is_option_lead(char c) { return c == '-' || c == '/'; }

/// The number of arguments a marker in the option string stands for; 0 for any other character.
constexpr int arguments_of_marker(char marker) {
  switch (marker) {
    case ':':
      return 1;
    case ';':
      return 2;
    case '!':
      return 3;
    case '_':
      return 4;
    default:
      return 0;
  }
}

constexpr bool is_marker(char c) { return arguments_of_marker(c) != 0; }

/// The name the scanner's reports give: element 0 of the scanned list.
std::string_view owner_of(const ArgumentList& list) {
  return list.empty() ? std::string_view{} : std::string_view{list.front()};
}

[[noreturn]] void fail(std::string_view message) {
  std::cerr << message;
  exit_program(1);
}

std::string_view argument(int n) { return option_scanner.arguments[static_cast<std::size_t>(n)]; }

// The option handlers. Each reads the scanner's arguments; `list` is the list being scanned, from
// which -L and -N take further words.

void input_file(const ArgumentList&) { settings.input_data_file = std::string(argument(0)); }

void output_file(const ArgumentList&) { settings.output_ps_file = std::string(argument(0)); }

void range_x(const ArgumentList&) { parse_range(argument(0), argument(1), settings.rangeX); }
void range_y(const ArgumentList&) { parse_range(argument(0), argument(1), settings.rangeY); }
void range_z(const ArgumentList&) { parse_range(argument(0), argument(1), settings.rangeZ); }

void column_x(const ArgumentList&) { set_column_source(std::string(argument(0)), 1); }
void column_y(const ArgumentList&) { set_column_source(std::string(argument(0)), 2); }
void column_z(const ArgumentList&) { set_column_source(std::string(argument(0)), 3); }

void gray_formula(const ArgumentList&) {
  std::string text(argument(0).substr(0, gray_formula_limit));
  prepare_formula(text);
  if (text == "x")
    settings.gray_formula.reset();
  else
    settings.gray_formula = std::move(text);
}

void color_mode(const ArgumentList&) {
  const std::string_view mode = argument(0);
  if (mode.empty() || (mode[0] != 'g' && mode[0] != 'r'))
    fail("Available colour modes: g (gray), r (rgb)\n");
  settings.color_map = mode[0];
}

void color_param(const ArgumentList&) { parse_color_param(argument(0), std::nullopt); }

void graph_size(const ArgumentList&) {
  parse_pair(argument(0), argument(1), settings.graph_rel_size);
}

void graph_shift(const ArgumentList&) {
  parse_pair(argument(0), argument(1), settings.graph_rel_shift);
}

void line_selection(const ArgumentList&) {
  settings.from_line = parse_integer(argument(0));
  settings.from_scan = parse_integer(argument(1));
  settings.take_nth_point = parse_integer(argument(2));
  normalise_take_nth();
}

void labels(const ArgumentList& list) {
  int& index = option_scanner.next_index;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) fail("Missing label!\n");
  set_short_text(settings.label_x, argument(0));
  set_short_text(settings.label_y, list[static_cast<std::size_t>(index)]);
  ++index;
}

void title(const ArgumentList&) { set_short_text(settings.title, argument(0)); }

void notes(const ArgumentList& list) {
  const std::string_view choice = argument(0);
  if (!choice.empty() && (choice[0] == 'y' || choice[0] == 'Y')) {
    settings.plot_2line_note = true;
    parse_note_position(list, option_scanner.next_index);
  } else {
    settings.plot_2line_note = false;
  }
}

void autoscale(const ArgumentList&) {
  const std::string_view axes = argument(0);
  if (axes.size() > 3 || axes.find_first_not_of("xyz") != std::string_view::npos)
    fail("Autoscale option requires  xyz  combination\n");
  settings.autoscale.x = axes.find('x') != std::string_view::npos;
  settings.autoscale.y = axes.find('y') != std::string_view::npos;
  settings.autoscale.z = axes.find('z') != std::string_view::npos;
}

void paper(const ArgumentList&) {
  std::string name(argument(0));
  if (!parse_paper(name)) fail("Required: paper size: DOS or DOSL or A4 or A4L\n");
}

void rod_width(const ArgumentList&) {
  settings.algorithm = true;
  settings.algorithm_TR_width = parse_real(argument(0));
  if (settings.algorithm_TR_width == 0) fail("Rod Width cannot be 0 !\n");
}

void legend_box(const ArgumentList&) {
  settings.gray_box_levels = parse_integer(argument(0));
  parse_pair(argument(1), argument(2), settings.gray_box_pos);
}

void flush(const ArgumentList&) {
  const std::string_view side = argument(0);
  if (side != "L" && side != "R" && side != "C") fail("Flush scans: Left, Right or Center\n");
  settings.flush_scans = side[0];
}

void font_size(const ArgumentList&) {
  settings.rel_font_size = parse_real(argument(0));
  // Written so that NaN is refused as well.
  if (!(settings.rel_font_size > 0)) fail("Font scale must be positive!\n");
}

void ticks(const ArgumentList&) {
  const std::string_view axis = argument(0);
  const int letter = axis.empty() ? 0 : std::toupper(static_cast<unsigned char>(axis[0]));
  if (letter == 'X') {
    parse_tick_range(argument(1), argument(2), argument(3), settings.ticks_x_range);
    settings.user_ticks_x = true;
  } else if (letter == 'Y') {
    parse_tick_range(argument(1), argument(2), argument(3), settings.ticks_y_range);
    settings.user_ticks_y = true;
  } else {
    std::cout << "parameters of ticks: x from step to | y from to step\n";
    exit_program(1);
  }
}

void no_effect(const ArgumentList&) {}
void toggle_log_z(const ArgumentList&) { settings.logZ = settings.logZ != 0 ? 0 : 1; }
void toggle_background(const ArgumentList&) { settings.background = !settings.background; }
void toggle_boundary(const ArgumentList&) {
  settings.draw_graph_boundary = settings.draw_graph_boundary != 0 ? 0 : 1;
}
void toggle_negative(const ArgumentList&) { settings.picture_photo = !settings.picture_photo; }
void wait_at_close(const ArgumentList&) { settings.wait_before_close = true; }
void usage(const ArgumentList&) { print_usage(0); }
void reduce_size(const ArgumentList&) { settings.try_reduce_size = true; }

/// One row of the option table.
struct OptionHandler {
  char letter;
  void (*handle)(const ArgumentList& list);
};

constexpr OptionHandler option_table[] = {
    {'i', input_file},      {'o', output_file},     {'x', range_x},
    {'y', range_y},         {'z', range_z},         {'X', column_x},
    {'Y', column_y},        {'Z', column_z},        {'G', gray_formula},
    {'c', color_mode},      {'C', color_param},     {'g', graph_size},
    {'s', graph_shift},     {'r', line_selection},  {'L', labels},
    {'T', title},           {'N', notes},           {'a', autoscale},
    {'P', paper},           {'R', rod_width},       {'K', legend_box},
    {'F', flush},           {'f', font_size},       {'t', ticks},
    {'p', no_effect},       {'l', toggle_log_z},    {'B', toggle_background},
    {'b', toggle_boundary}, {'n', toggle_negative}, {'w', wait_at_close},
    {'h', usage},           {'S', reduce_size},     {'?', usage},
};

constexpr const OptionHandler* handler_of(char letter) {
  for (const OptionHandler& row : option_table)
    if (row.letter == letter) return &row;
  return nullptr;
}

/// Whether every letter of the option string has a handler and every handler a letter.
constexpr bool option_table_matches() {
  for (char c : option_string)
    if (!is_marker(c) && handler_of(c) == nullptr) return false;
  for (const OptionHandler& row : option_table)
    if (option_string.find(row.letter) == std::string_view::npos) return false;
  return true;
}
static_assert(option_table_matches(), "every option letter needs exactly its handler");

/// Scans `list` from the scanner's next index and applies each option; ends the program after a
/// scanner report.
void option_loop(const ArgumentList& list) {
  while (list.size() > 1) {
    const int letter = option_scanner.next(list, option_string);
    if (letter == OptionScanner::end) return;
    if (letter == OptionScanner::reported) exit_program(1);
    handler_of(static_cast<char>(letter))->handle(list);
  }
}

}  // namespace

int OptionScanner::next(const ArgumentList& list, std::string_view options) {
  const auto count = static_cast<long long>(list.size());
  if (position.empty()) {
    if (next_index < 0 || next_index >= count) return end;
    const std::string& word = list[static_cast<std::size_t>(next_index)];
    // A plain word, and a lone "-" or "/", end the options and stay for the caller.
    if (word.size() < 2 || !is_option_lead(word[0])) return end;
    if (is_option_lead(word[1])) {
      ++next_index;
      return end;
    }
    position = std::string_view(word).substr(1);
  }

  const char letter = position.front();
  position.remove_prefix(1);
  option_letter = static_cast<unsigned char>(letter);
  const std::size_t at = is_marker(letter) ? std::string_view::npos : options.find(letter);
  if (at == std::string_view::npos) {
    if (position.empty()) ++next_index;
    std::cout << owner_of(list) << ": illegal option -- " << letter << '\n';
    return reported;
  }

  const int wanted = at + 1 < options.size() ? arguments_of_marker(options[at + 1]) : 0;
  if (wanted == 0) {
    arguments[0] = arguments[1] = arguments[2] = {};
    if (position.empty()) ++next_index;
    return option_letter;
  }

  // Argument 1 is the rest of this word when there is one, else the next word; the others are
  // always the words that follow. Words taken here are never read for options.
  const std::string_view attached = position;
  position = {};
  const long long last = next_index + wanted - (attached.empty() ? 0 : 1);
  if (last >= count) {
    static constexpr std::string_view how_many[] = {"an argument", "two arguments",
                                                    "three arguments", "four arguments"};
    std::cout << owner_of(list) << ": option -" << letter << " requires " << how_many[wanted - 1]
              << '\n';
    return reported;
  }
  std::size_t taken = 0;
  if (!attached.empty()) arguments[taken++] = attached;
  for (long long i = next_index + 1; i <= last; ++i)
    arguments[taken++] = list[static_cast<std::size_t>(i)];
  next_index = static_cast<int>(last + 1);
  if (wanted == 2) arguments[2] = {};
  return option_letter;
}

void reset_option_scanner(int next_index) {
  option_scanner = OptionScanner{};
  option_scanner.next_index = next_index;
}

void scan_options(const ArgumentList& extra_options) {
  if (extra_options.size() > 1) {
    ArgumentList real_command_line = std::move(settings.command_line);
    settings.command_line = extra_options;
    const int remembered = option_scanner.next_index;
    option_scanner.next_index = 1;
    option_loop(settings.command_line);
    option_scanner.next_index = remembered;
    settings.command_line = std::move(real_command_line);
    option_scanner.position = {};
  }
  option_loop(settings.command_line);
}

void require_input_file() {
  if (!settings.input_data_file) fail("Input data file not specified\n");
}

void require_no_leftover() {
  const ArgumentList& list = settings.command_line;
  const int index = option_scanner.next_index;
  if (index == static_cast<int>(list.size())) return;
  const bool inside = index >= 0 && static_cast<std::size_t>(index) < list.size();
  std::cerr << "Parameter " << (inside ? list[static_cast<std::size_t>(index)] : std::string())
            << " is wrong\n";
  exit_program(1);
}

}  // namespace quorix
