// The option scanner, the option table and the checks that close the command line.
#include "config/option_scanner.h"

#include <cctype>
#include <iostream>
#include <string>
#include <utility>

#include "config/long_options.h"
#include "config/option_values.h"
#include "config/usage.h"
#include "util/failure.h"

namespace quorix {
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

/// What an option handler works on: the configuration it sets, the scanner with the option's
/// arguments, and the list being scanned, from which -L and -N take further words.
struct OptionContext {
  Config& config;
  OptionScanner& scanner;
  const ArgumentList& list;

  std::string_view argument(int n) const { return scanner.arguments[static_cast<std::size_t>(n)]; }
};

// The option handlers.

void input_file(OptionContext& c) { c.config.input_file = std::string(c.argument(0)); }

void output_file(OptionContext& c) { c.config.output_file = std::string(c.argument(0)); }

void range_x(OptionContext& c) {
  parse_range(c.argument(0), c.argument(1), c.config.range_x);
  c.config.ranges_given.x = true;
}
void range_y(OptionContext& c) {
  parse_range(c.argument(0), c.argument(1), c.config.range_y);
  c.config.ranges_given.y = true;
}
void range_z(OptionContext& c) {
  parse_range(c.argument(0), c.argument(1), c.config.range_z);
  c.config.ranges_given.z = true;
}

void column_x(OptionContext& c) { set_column_source(c.config.columns, std::string(c.argument(0)), 1); }
void column_y(OptionContext& c) { set_column_source(c.config.columns, std::string(c.argument(0)), 2); }
void column_z(OptionContext& c) { set_column_source(c.config.columns, std::string(c.argument(0)), 3); }

void gray_formula(OptionContext& c) {
  c.config.gray_formula = gray_formula_of(std::string(c.argument(0).substr(0, gray_formula_limit)));
}

void color_mode(OptionContext& c) {
  const std::string_view mode = c.argument(0);
  if (mode.empty() || (mode[0] != 'g' && mode[0] != 'r'))
    fail("Available colour modes: g (gray), r (rgb)\n");
  c.config.color_mode = mode[0] == 'g' ? ColorMode::gray : ColorMode::rgb;
}

void color_param(OptionContext& c) { c.config.rgb_formulas = parse_color_param(c.argument(0), std::nullopt); }

void graph_size(OptionContext& c) {
  parse_pair(c.argument(0), c.argument(1), c.config.graph_size);
}

void graph_shift(OptionContext& c) {
  parse_pair(c.argument(0), c.argument(1), c.config.graph_shift);
}

void line_selection(OptionContext& c) {
  c.config.first_line = parse_integer(c.argument(0));
  c.config.notes_when_text = false;
  c.config.first_scan = parse_integer(c.argument(1));
  c.config.take_nth_point = parse_integer(c.argument(2));
  normalise_take_nth(c.config);
}

void labels(OptionContext& c) {
  int& index = c.scanner.next_index;
  if (index < 0 || static_cast<std::size_t>(index) >= c.list.size()) fail("Missing label!\n");
  set_short_text(c.config.label_x, c.argument(0));
  set_short_text(c.config.label_y, c.list[static_cast<std::size_t>(index)]);
  ++index;
}

void title(OptionContext& c) { set_short_text(c.config.title, c.argument(0)); }

void notes(OptionContext& c) {
  const std::string_view choice = c.argument(0);
  c.config.notes_when_text = false;
  if (!choice.empty() && (choice[0] == 'y' || choice[0] == 'Y')) {
    c.config.notes = true;
    c.config.notes_at = parse_note_position(c.list, c.scanner.next_index);
  } else {
    c.config.notes = false;
  }
}

void autoscale(OptionContext& c) {
  c.config.autoscale = parse_autoscale(c.argument(0));
  c.config.autoscale_given = true;
}

void paper(OptionContext& c) {
  c.config.paper = find_paper(c.argument(0));
  if (!c.config.paper) fail("Required: paper size: DOS or DOSL or A4 or A4L\n");
}

void rod_width(OptionContext& c) {
  c.config.map_form = MapForm::rods;
  c.config.rod_width = parse_real(c.argument(0));
  if (c.config.rod_width == 0) fail("Rod Width cannot be 0 !\n");
}

void legend_box(OptionContext& c) {
  c.config.legend_levels = parse_integer(c.argument(0));
  parse_pair(c.argument(1), c.argument(2), c.config.legend_pos);
}

void flush(OptionContext& c) {
  const std::string_view side = c.argument(0);
  if (side != "L" && side != "R" && side != "C") fail("Flush scans: Left, Right or Center\n");
  c.config.alignment = side == "L"   ? ScanAlignment::left
                       : side == "R" ? ScanAlignment::right
                                     : ScanAlignment::centre;
}

void font_size(OptionContext& c) {
  c.config.font_scale = parse_real(c.argument(0));
  // Written so that NaN is refused as well.
  if (!(c.config.font_scale > 0)) fail("Font scale must be positive!\n");
}

void ticks(OptionContext& c) {
  const std::string_view axis = c.argument(0);
  const int letter = axis.empty() ? 0 : std::toupper(static_cast<unsigned char>(axis[0]));
  if (letter == 'X') {
    c.config.ticks_x.range.emplace();
    parse_tick_range(c.argument(1), c.argument(2), c.argument(3), *c.config.ticks_x.range);
    c.config.ticks_x.on = true;
  } else if (letter == 'Y') {
    c.config.ticks_y.range.emplace();
    parse_tick_range(c.argument(1), c.argument(2), c.argument(3), *c.config.ticks_y.range);
    c.config.ticks_y.on = true;
  } else {
    fail_on_out("parameters of ticks: x from step to | y from to step\n");
  }
}

void no_effect(OptionContext&) {}
void toggle_log_z(OptionContext& c) { c.config.log_z = !c.config.log_z; }
void toggle_background(OptionContext& c) { c.config.black_background = !c.config.black_background; }
void toggle_boundary(OptionContext& c) { c.config.frame = !c.config.frame; }
void toggle_negative(OptionContext& c) { c.config.negative = !c.config.negative; }
void wait_at_close(OptionContext& c) { c.config.wait_before_close = true; }
void usage(OptionContext& c) { throw Failure{usage_text(c.config), ConsoleStream::err, 0}; }
void reduce_size(OptionContext& c) { c.config.compact = true; }

/// One row of the option table.
struct OptionHandler {
  char letter;
  void (*handle)(OptionContext& context);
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

/// Scans `list` from the scanner's next index and applies each option to `config`; fails after a
/// scanner report.
void option_loop(Config& config, OptionScanner& scanner, const ArgumentList& list) {
  OptionContext context{config, scanner, list};
  while (list.size() > 1) {
    const int index = scanner.next_index;
    if (scanner.position.empty() && index >= 0 && static_cast<std::size_t>(index) < list.size() &&
        is_long_option_word(list[static_cast<std::size_t>(index)])) {
      apply_long_option(config, list, scanner.next_index);
      continue;
    }
    const int letter = scanner.next(list, option_string);
    if (letter == OptionScanner::end) return;
    if (letter == OptionScanner::reported) throw Failure{scanner.report, ConsoleStream::out};
    handler_of(static_cast<char>(letter))->handle(context);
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
    report = std::string(owner_of(list)) + ": illegal option -- " + letter + '\n';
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
    report = std::string(owner_of(list)) + ": option -" + letter + " requires " +
             std::string(how_many[wanted - 1]) + '\n';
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

int scan_options(Config& config, const ArgumentList& extra_options, int first_index) {
  OptionScanner scanner;
  if (extra_options.size() > 1) option_loop(config, scanner, extra_options);
  scanner = OptionScanner{};
  scanner.next_index = first_index;
  option_loop(config, scanner, config.command_line);
  return scanner.next_index;
}

void require_input_file(const Config& config) {
  if (!config.input_file) fail("Input data file not specified\n");
}

void require_no_leftover(const ArgumentList& command_line, int next_index) {
  if (next_index == static_cast<int>(command_line.size())) return;
  const bool inside = next_index >= 0 && static_cast<std::size_t>(next_index) < command_line.size();
  fail("Parameter " + (inside ? command_line[static_cast<std::size_t>(next_index)] : std::string()) +
       " is wrong\n");
}

}  // namespace quorix
