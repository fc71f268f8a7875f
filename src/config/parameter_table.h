// The table of parameters: one row per parameter, naming every way to give it (a one-letter
// option, a long option, a key of the keyword setup format, a place in the positional one), the
// words it takes, what its value must be, what stores it, and its line on the usage screen. The
// option letters, the long-option part of the usage screen, the hints for mistyped names and the
// manual page's check are all read from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

class TextReader;

/// Where a parameter stands in the positional setup file: the value (or the line) it takes.
enum class Slot : std::uint8_t {
  none,
  input_file,  ///< The first word.
  output_file,
  first_line,
  first_scan,
  take_nth_point,
  columns,
  range_x,
  range_y,
  range_z,
  log_z,
  map_form,  ///< The optional algorithm line, with the rod width.
  paper,
  graph_size,
  graph_shift,
  gray_formula,
  negative,
  background,
  frame,
  title,
  label_x,
  label_y,
  notes,   ///< y or n, and with y the position.
  legend,  ///< Level count, position, and the size of a smooth box.
};

/// How many words a parameter takes after its option.
enum class Arity : std::uint8_t {
  none,
  one,
  two,
  three,
  four,
  optional,  ///< A long option whose value, when it has one, is given as --name=value.
};

/// What a value is.
enum class ValueKind : std::uint8_t {
  none,   ///< No value: giving the option (or the key, which reads nothing) is all.
  flag,   ///< An option without a word sets it; a key reads a switch word: y, Y or 1 is on.
  word,   ///< A word.
  name,   ///< A file name; a key reads a word or a text in double quotes.
  line,   ///< A text; a key takes the rest of its line as it stands.
  text,   ///< A text; a key takes the rest of its line without the blanks that begin it.
  real,   ///< A decimal number.
  whole,  ///< A whole number.
  pair,    ///< Two decimal numbers: x and y, or from and to.
  color,   ///< A colour: #rrggbb, r,g,b or a name.
  choice,  ///< One of the rule's `words`, in any letter case; the value is its place among them.
  word_pair,  ///< Two words, which the setter reads.
};

/// What a parameter's value must be.
///
/// A rule with an `expected` text checks its value strictly and says what was expected when it
/// is refused: on the command line "Option --NAME takes EXPECTED, not VALUE" ("requires
/// EXPECTED" for an empty word), in a setup file "KEY EXPECTED required on line N !". A colour
/// says what is wrong with it instead: "Option --NAME: FAULT", "Wrong KEY on line N" and the
/// fault. A rule without an `expected` text reads numbers as the oldest options and keys did:
/// "Wrong number WORD" on the command line, the typed reads of the setup file's reader. A choice
/// always has an `expected` text, the words it takes ("corners or points").
struct ValueRule {
  ValueKind kind = ValueKind::none;
  std::string_view expected{};  ///< What a valid value is, in words.
  double min = 0;             ///< The range of a number with an `expected` text.
  double max = 0;
  std::span<const std::string_view> words{};  ///< The words of a choice.
};

/// A value as a route has read it, before a setter stores it.
struct Value {
  Reporter& reporter;            ///< Where a setter's warnings go.
  std::int64_t line_number = 0;  ///< The setup file's line; 0 on the command line.
  bool given = false;            ///< A value came with the option (only an optional one lacks it).
  std::string_view text{};       ///< A word, a name or a text.
  std::string_view second_text{};  ///< The second of two words.
  double real = 0;               ///< A real, or the first of a pair.
  double second = 0;             ///< The second of a pair.
  long long whole = 0;           ///< A whole number.
  bool on = false;               ///< A flag.
  RgbColor color{};              ///< A colour.
};

/// Stores a read value into the configuration.
using Setter = void (*)(Config& config, const Value& value);

/// The words an option's legacy reader works on: its arguments, and the list being scanned,
/// whose next words some options take as well (-L, -N).
struct OptionWords {
  std::array<std::string_view, 4> arguments{};
  const ArgumentList& list;
  int& next_index;  ///< The scanner's index of the next word of `list`.
  Reporter& reporter;
};

/// How the older routes read a parameter otherwise than its rule says. Each reader replaces the
/// rule on its route; `why` says how the routes differ.
struct LegacyRoutes {
  std::string_view why{};
  void (*option)(Config& config, OptionWords& words) = nullptr;
  void (*key)(TextReader& reader, Config& config, Reporter& reporter) = nullptr;
};

/// One parameter.
struct Parameter {
  std::string_view name{};       ///< What it is, in a word or two.
  char letter = 0;               ///< Its one-letter option; 0: none.
  std::string_view long_name{};  ///< Its long option without the dashes; empty: none.
  std::string_view key{};        ///< Its key in the keyword setup format, colon included.
  Slot slot = Slot::none;        ///< Its place in the positional setup format.
  Arity arity = Arity::none;     ///< The words its option takes.
  ValueRule value{};             ///< What its value must be.
  Setter set = nullptr;          ///< Stores the value; absent where a legacy reader does it all.
  std::string_view help{};       ///< Its lines of the usage screen's long options; empty: none.
  LegacyRoutes legacy{};         ///< Where an older route reads it otherwise.
};

/// Every parameter.
std::span<const Parameter> parameters();

/// The row of a one-letter option, of a long option (without dashes), of a setup key (colon
/// included, exact case), or of a positional slot; nothing when there is none.
const Parameter* parameter_of_letter(char letter);
const Parameter* parameter_of_long_name(std::string_view name);
const Parameter* parameter_of_key(std::string_view key);
const Parameter& parameter_of_slot(Slot slot);

/// The option letters, each followed by the marker of its word count (none 0, ':' 1, ';' 2,
/// '!' 3, '_' 4), as the scanner reads them.
std::string_view option_letters();

/// The number of words a marker of `option_letters` stands for; 0 for any other character.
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

/// The usage screen's lines of the long options, in the table's order.
std::string long_option_help();

/// The edit distance (insertions, deletions, substitutions, and swaps of two neighbours) between
/// two words.
std::size_t edit_distance(std::string_view a, std::string_view b);

/// What a mistyped name is compared with.
enum class NameKind { long_option, key };

/// The known name nearest to `word` among the long options (without dashes) or the setup keys
/// (letter case aside). For a long option there is always one: one that the word begins with or
/// that begins with it is nearest, else the one of the smallest edit distance. For a key only
/// one at most 2 edits away and within a third of the key's length counts (short words would
/// otherwise all look like some key); nothing when none is that close.
std::optional<std::string_view> nearest_name(std::string_view word, NameKind kind);

}  // namespace quorix
