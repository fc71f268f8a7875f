// Reading a parameter's value from an option's words and from the keyword setup file.
#include "config/value_reading.h"

#include <cctype>
#include <charconv>
#include <string>

#include "config/option_values.h"
#include "config/setup_file.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// A real written as a decimal number and nothing else, from `min` to `max`.
std::optional<double> parse_real_in_range(std::string_view text, double min, double max) {
  double value = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last || !(value >= min && value <= max))
    return std::nullopt;
  return value;
}

/// Reads a number under a rule with an `expected` text into `value` (a real or a whole number
/// in the rule's range, written as nothing else). False when `word` is no such number.
bool read_checked_number(const ValueRule& rule, std::string_view word, Value& value) {
  if (rule.kind == ValueKind::real) {
    const std::optional<double> real = parse_real_in_range(word, rule.min, rule.max);
    if (real) value.real = *real;
    return real.has_value();
  }
  const std::optional<int> whole =
      parse_whole_in_range(word, static_cast<int>(rule.min), static_cast<int>(rule.max));
  if (whole) value.whole = *whole;
  return whole.has_value();
}

/// The place of `word` among the words of a choice, letter case aside; nothing when it is none.
std::optional<std::size_t> choice_of(const ValueRule& rule, std::string_view word) {
  for (std::size_t i = 0; i < rule.words.size(); ++i) {
    const std::string_view known = rule.words[i];
    if (known.size() != word.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(word[k])) ==
             std::tolower(static_cast<unsigned char>(known[k]));
    if (same) return i;
  }
  return std::nullopt;
}

/// A switch word: yes is exactly y, Y or 1; every other word (yes and on too) is no.
bool read_switch(TextReader& reader) {
  const std::string word = read_setup_word(reader);
  return word == "y" || word == "Y" || word == "1";
}

}  // namespace

void apply_option(const Parameter& row, Config& config, OptionWords& words, std::string_view label,
                  bool given) {
  if (row.legacy.option != nullptr) {
    row.legacy.option(config, words);
    return;
  }
  const ValueRule& rule = row.value;
  const std::string_view word = words.arguments[0];
  const auto refuse = [&] {
    fail("Option " + std::string(label) + " takes " + std::string(rule.expected) + ", not " +
         std::string(word) + "\n");
  };
  Value value{words.reporter};
  value.given = given;
  if (given) {
    switch (rule.kind) {
      case ValueKind::none:
        break;
      case ValueKind::flag:
        value.on = true;
        break;
      case ValueKind::word:
      case ValueKind::name:
      case ValueKind::line:
      case ValueKind::text:
        if (word.empty() && !rule.expected.empty())
          fail("Option " + std::string(label) + " requires " + std::string(rule.expected) + "\n");
        value.text = word;
        break;
      case ValueKind::real:
      case ValueKind::whole:
        if (!rule.expected.empty()) {
          if (!read_checked_number(rule, word, value)) refuse();
        } else if (rule.kind == ValueKind::real) {
          value.real = parse_real(word);
        } else {
          value.whole = parse_integer(word);
        }
        break;
      case ValueKind::pair:
        value.real = parse_real(word);
        value.second = parse_real(words.arguments[1]);
        break;
      case ValueKind::word_pair:
        value.text = word;
        value.second_text = words.arguments[1];
        break;
      case ValueKind::color: {
        const ColorValue color = parse_color(word);
        if (!color.color) fail("Option " + std::string(label) + ": " + color.fault + "\n");
        value.color = *color.color;
        break;
      }
      case ValueKind::choice: {
        const std::optional<std::size_t> place = choice_of(rule, word);
        if (!place) refuse();
        value.text = word;
        value.whole = static_cast<long long>(*place);
        break;
      }
    }
  }
  row.set(config, value);
}

void read_key_value(const Parameter& row, TextReader& reader, Config& config, Reporter& reporter) {
  if (row.legacy.key != nullptr) {
    row.legacy.key(reader, config, reporter);
    return;
  }
  const ValueRule& rule = row.value;
  const auto refuse = [&] {
    reader.report_required(std::string(row.key) + " " + std::string(rule.expected));
  };
  Value value{reporter};
  value.given = true;
  std::string text;  // the words a text value points into
  std::string second_text;
  switch (rule.kind) {
    case ValueKind::none:
      break;
    case ValueKind::flag:
      value.on = read_switch(reader);
      break;
    case ValueKind::word:
      text = read_setup_word(reader);
      break;
    case ValueKind::name:
      reader.read_string(text, setup_string_capacity);  // an unclosed quote still gives its text
      break;
    case ValueKind::line:
      text = reader.read_rest_of_line(setup_line_keep);
      break;
    case ValueKind::text: {
      // The blanks after the colon are no part of the text.
      const std::string line = reader.read_rest_of_line(setup_line_keep);
      const std::size_t start = line.find_first_not_of(" \t");
      if (start != std::string::npos) text = line.substr(start);
      break;
    }
    case ValueKind::real:
    case ValueKind::whole:
      if (!rule.expected.empty()) {
        if (!read_checked_number(rule, read_setup_word(reader), value)) refuse();
      } else if (rule.kind == ValueKind::real) {
        value.real = reader.read_double();
      } else {
        value.whole = reader.read_int();
      }
      break;
    case ValueKind::pair:
      value.real = reader.read_double();
      value.second = reader.read_double();
      break;
    case ValueKind::word_pair:
      text = read_setup_word(reader);
      second_text = read_setup_word(reader);
      break;
    case ValueKind::color: {
      const ColorValue color = parse_color(read_setup_word(reader));
      if (!color.color) reader.report_wrong(row.key, color.fault + "\n");
      value.color = *color.color;
      break;
    }
    case ValueKind::choice: {
      text = read_setup_word(reader);
      const std::optional<std::size_t> place = choice_of(rule, text);
      if (!place) refuse();
      value.whole = static_cast<long long>(*place);
      break;
    }
  }
  value.text = text;
  value.second_text = second_text;
  value.line_number = reader.line_number;
  row.set(config, value);
}

}  // namespace quorix
