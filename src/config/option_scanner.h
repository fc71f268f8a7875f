// The command-line options: the scanner of one-letter options, the reading of every option
// (one-letter and long) through the parameter table, and the checks that close the command line.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

/// A single-letter option scanner whose options take up to four arguments.
struct OptionScanner {
  /// What `next` gives when the options of a list have ended.
  static constexpr int end = -1;
  /// What `next` gives after a misused option; `report` then holds the text for standard output.
  static constexpr int reported = 0;

  int next_index = 1;  ///< Index of the next word of the list to look at.
  /// The rest of the word being read for option letters; empty: a new word must be started.
  std::string_view position;
  int option_letter = 0;  ///< The letter just recognised.
  /// The arguments of the letter just recognised: views into the words of the scanned list.
  std::array<std::string_view, 4> arguments{};
  /// The report of the last misused option.
  std::string report;

  /// Recognises the next option of `list` (element 0 names the list's owner and is never
  /// scanned) among `letters` (as `option_letters` gives them). Returns the letter with its
  /// arguments in `arguments`; `reported` with the text in `report`; `end` at a word that is not
  /// an option, after "--", and at the end of the list.
  int next(const ArgumentList& list, std::string_view letters);
};

/// Whether a word is a long option: "--" and at least one more character. A bare "--" is not
/// (it ends the options).
constexpr bool is_long_option_word(std::string_view word) {
  return word.size() > 2 && word[0] == '-' && word[1] == '-';
}

/// Applies the option words a setup file carried (`extra_options`, element 0 the setup file's
/// name; nothing when it holds no words after that) from their element 1 on, then the real
/// command line in `config.run.command_line` from `first_index` (2 after a setup file, else 1).
/// Returns the index where the scan of the command line stopped. A misused option fails; an
/// unknown long option fails naming the nearest known one.
int scan_options(Config& config, const ArgumentList& extra_options, int first_index,
                 Reporter& reporter);

/// Whether the scan of `command_line` from `first_index` meets the long option `name` (without
/// dashes) as an option: a word that an option before it takes as its value, or one after the
/// options have ended, is none. The options before it are read as the run reads them; when one of
/// them fails, the answer is no.
bool meets_long_option(const ArgumentList& command_line, int first_index, std::string_view name);

/// Fails with "Input data file not specified\n" when no data file was named.
void require_input_file(const Config& config);

/// Fails with "Parameter <word> is wrong\n" when a word that is not an option stopped the scan of
/// the command line at `next_index`.
void require_no_leftover(const ArgumentList& command_line, int next_index);

}  // namespace quorix
