// The option scanner, the reading of options through the parameter table, and the checks that
// close the command line.
#include "config/option_scanner.h"

#include <string>
#include <utility>

#include "config/parameter_table.h"
#include "config/value_reading.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// Whether `c` introduces an option word.
constexpr bool is_option_lead(char c) { return c == '-' || c == '/'; }

constexpr bool is_marker(char c) { return arguments_of_marker(c) != 0; }

/// The name the scanner's reports give: element 0 of the scanned list.
std::string_view owner_of(const ArgumentList& list) {
  return list.empty() ? std::string_view{} : std::string_view{list.front()};
}

/// Applies the long option in `list[index]` and moves `index` past it (and past its value when
/// the value is the next word).
void apply_long_option(Config& config, const ArgumentList& list, int& index, Reporter& reporter) {
  const std::string_view word = list[static_cast<std::size_t>(index)];
  ++index;
  const std::string_view body = word.substr(2);
  const std::size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  const Parameter* row = parameter_of_long_name(name);
  if (row == nullptr)
    fail("Unknown option --" + std::string(name) + " (did you mean --" +
         std::string(*nearest_name(name, NameKind::long_option)) + "?)\n");
  OptionWords words{{}, list, index, reporter};
  bool given = true;  // false only for an optional value left out
  if (row->arity == Arity::none) {
    if (equals != std::string_view::npos)
      fail("Option --" + std::string(name) + " takes no value\n");
  } else if (equals != std::string_view::npos) {
    if (row->arity == Arity::two)
      fail("Option --" + std::string(name) + " takes two values: --" + std::string(name) +
           " A B\n");
    words.arguments[0] = body.substr(equals + 1);
    // "--name=" gives an optional value no more than "--name" does.
    given = row->arity != Arity::optional || !words.arguments[0].empty();
  } else if (row->arity == Arity::optional) {
    given = false;
  } else {
    // A long option takes one word, or two (--size W H).
    const int count = row->arity == Arity::two ? 2 : 1;
    if (index + count > static_cast<int>(list.size()))
      fail("Option --" + std::string(name) + (count == 2 ? " requires two values\n"
                                                         : " requires a value\n"));
    for (int i = 0; i < count; ++i) words.arguments[i] = list[static_cast<std::size_t>(index++)];
  }
  apply_option(*row, config, words, "--" + std::string(name), given);
}

/// The row of the long option in `word` ("--name" or "--name=value"); nothing for an unknown one.
const Parameter* long_option_row(std::string_view word) {
  const std::string_view body = word.substr(2);
  return parameter_of_long_name(body.substr(0, body.find('=')));
}

/// Scans `list` from the scanner's next index and applies each option to `config`; fails after a
/// scanner report. With `stop_at`, stops before applying that parameter's option and returns
/// true; false when the options ended without it.
bool option_loop(Config& config, OptionScanner& scanner, const ArgumentList& list,
                 Reporter& reporter, const Parameter* stop_at = nullptr) {
  while (list.size() > 1) {
    const int index = scanner.next_index;
    if (scanner.position.empty() && index >= 0 && static_cast<std::size_t>(index) < list.size() &&
        is_long_option_word(list[static_cast<std::size_t>(index)])) {
      if (stop_at != nullptr && long_option_row(list[static_cast<std::size_t>(index)]) == stop_at)
        return true;
      apply_long_option(config, list, scanner.next_index, reporter);
      continue;
    }
    const int letter = scanner.next(list, option_letters());
    if (letter == OptionScanner::end) return false;
    if (letter == OptionScanner::reported) throw Failure{scanner.report, ConsoleStream::out};
    const Parameter& row = *parameter_of_letter(static_cast<char>(letter));
    if (&row == stop_at) return true;
    OptionWords words{scanner.arguments, list, scanner.next_index, reporter};
    apply_option(row, config, words, std::string("-") + static_cast<char>(letter), true);
  }
  return false;
}

}  // namespace

int OptionScanner::next(const ArgumentList& list, std::string_view letters) {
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
  const std::size_t at = is_marker(letter) ? std::string_view::npos : letters.find(letter);
  if (at == std::string_view::npos) {
    if (position.empty()) ++next_index;
    report = std::string(owner_of(list)) + ": illegal option -- " + letter + '\n';
    return reported;
  }

  const int wanted = at + 1 < letters.size() ? arguments_of_marker(letters[at + 1]) : 0;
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

int scan_options(Config& config, const ArgumentList& extra_options, int first_index,
                 Reporter& reporter) {
  OptionScanner scanner;
  if (extra_options.size() > 1) option_loop(config, scanner, extra_options, reporter);
  scanner = OptionScanner{};
  scanner.next_index = first_index;
  option_loop(config, scanner, config.run.command_line, reporter);
  return scanner.next_index;
}

bool meets_long_option(const ArgumentList& command_line, int first_index, std::string_view name) {
  const Parameter* const row = parameter_of_long_name(name);
  // The options before it are read into a scratch configuration, each taking its words as it
  // will when the run reads them.
  Config scratch;
  scratch.run.command_line = command_line;
  OptionScanner scanner;
  scanner.next_index = first_index;
  SilentReporter reporter;
  try {
    return option_loop(scratch, scanner, scratch.run.command_line, reporter, row);
  } catch (const Failure&) {
    // The run's own scan ends at the same option, and nothing after it counts.
    return false;
  }
}

void require_input_file(const Config& config) {
  if (!config.data.input_file) fail("Input data file not specified\n");
}

void require_no_leftover(const ArgumentList& command_line, int next_index) {
  if (next_index == static_cast<int>(command_line.size())) return;
  const bool inside = next_index >= 0 && static_cast<std::size_t>(next_index) < command_line.size();
  fail("Parameter " + (inside ? command_line[static_cast<std::size_t>(next_index)] : std::string()) +
       " is wrong\n");
}

}  // namespace quorix
