// The command-line options: the option scanner, the option table and the checks that close the
// command line.
#pragma once

#include <array>
#include <string_view>

#include "config/config.h"

namespace quorix {

/// Every option letter, each followed by the marker of its argument count: none 0, ':' 1, ';' 2,
/// '!' 3, '_' 4. The second 'N' is never reached; the first one counts.
inline constexpr std::string_view option_string =
    "i:o:x;y;z;X:Y:Z:G:c:C:g;s;r!L:T:N:a:P:R:K!F:f:t_pNlBbnwhS?";

/// A single-letter option scanner whose options take up to four arguments.
struct OptionScanner {
  /// What `next` gives when the options of a list have ended.
  static constexpr int end = -1;
  /// What `next` gives after it has reported a misused option.
  static constexpr int reported = 0;

  int next_index = 1;  ///< Index of the next word of the list to look at.
  /// The rest of the word being read for option letters; empty: a new word must be started.
  std::string_view position;
  int option_letter = 0;  ///< The letter just recognised.
  /// The arguments of the letter just recognised: views into the words of the scanned list.
  std::array<std::string_view, 4> arguments{};

  /// Recognises the next option of `list` (element 0 names the list's owner and is never
  /// scanned). Returns the letter with its arguments in `arguments`; `reported` after writing a
  /// report on standard output; `end` at a word that is not an option, after "--", and at the end
  /// of the list.
  int next(const ArgumentList& list, std::string_view options);
};

/// The one scanner, shared by the setup file's option words and the real command line.
extern OptionScanner option_scanner;

/// Starts the scanner afresh with `next_index` as the first word to look at: 2 after a setup file
/// was read, 1 when the command line begins with an option.
void reset_option_scanner(int next_index);

/// Applies the option words a setup file carried (`extra_options`, element 0 the setup file's
/// name; nothing when it holds no words after that) from its element 1 on, then the real command
/// line in `settings.command_line` from the scanner's next index. A misused option ends the
/// program.
void scan_options(const ArgumentList& extra_options);

/// Ends the program with "Input data file not specified\n" when no data file was named.
void require_input_file();

/// Ends the program with "Parameter <word> is wrong\n" when a word that is not an option stopped
/// the scan of the real command line.
void require_no_leftover();

}  // namespace quorix
