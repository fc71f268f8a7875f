// The long options and their table.
#include "config/long_options.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "config/image_option.h"
#include "config/option_values.h"
#include "config/usage.h"
#include "util/failure.h"

#ifndef QUORIX_VERSION
// The --version report uses this when the build defines no version of its own.
#define QUORIX_VERSION "0.0.0"
#endif

namespace quorix {
namespace {

/// Whether an option takes a value; an optional one is only given as "--name=value".
enum class TakesValue { no, yes, optional };

/// One long option: its name without "--", whether it takes a value, and what it does.
struct LongOption {
  // Compared with the text between "--" and the first "=", so "--dpi=300" looks up "dpi".
  std::string_view name;
  TakesValue takes_value;
  // Receives an empty value for an option that takes none, and for an optional one given without a
  // value.
  void (*apply)(Config& config, std::string_view value);
};

// Sorted by name; each issue of the program's growth adds its rows here.
constexpr LongOption long_options[] = {
    {"colorbar", TakesValue::no, [](Config& c, std::string_view) { c.colorbar = true; }},
    {"colorbar-label", TakesValue::yes,
     [](Config& c, std::string_view value) { set_short_text(c.colorbar_label, value); }},
    {"dpi", TakesValue::yes,
     [](Config& c, std::string_view value) {
       // An empty result ends the run, and the report names the accepted range.
       const std::optional<int> dpi = parse_dpi(value);
       if (!dpi)
         fail("Option --dpi requires a whole number from " + std::to_string(min_dpi) + " to " +
              std::to_string(max_dpi) + ", not " + std::string(value) + "\n");
       c.dpi = *dpi;
     }},
    {"help", TakesValue::no,
     [](Config& c, std::string_view) {
       // Thrown as a Failure for standard output, so no option after --help is read.
       throw Failure{usage_text(c), ConsoleStream::out, 0};
     }},
    {"image", TakesValue::optional,
     [](Config& c, std::string_view value) {
       // Both "--image" and "--image=" arrive here with an empty value and get the default
       // resolution.
       if (value.empty()) {
         c.image_dpi = default_image_dpi;
         return;
       }
       // The result is stored before the check, and an empty one then ends the run.
       c.image_dpi = parse_image_dpi(value);
       if (!c.image_dpi)
         fail("Option --image takes a whole number of dots per inch from " +
              std::to_string(min_image_dpi) + " to " + std::to_string(max_image_dpi) + ", not " +
              std::string(value) + "\n");
     }},
    {"missing-color", TakesValue::yes,
     [](Config& c, std::string_view value) {
       const ColorValue color = parse_color(value);
       if (!color.color) fail("Option --missing-color: " + color.fault + "\n");
       c.missing_color = color.color;
     }},
    {"modern", TakesValue::no,
     [](Config& c, std::string_view) {
       // The run sets these defaults before anything else is read (see modern.h); met here
       // first, it would override what was read before it.
       if (!c.modern) fail("Option --modern belongs on the command line\n");
     }},
    {"palette", TakesValue::yes,
     [](Config& c, std::string_view value) {
       // "--palette=" reaches here as an empty value.
       if (value.empty()) fail("Option --palette requires a palette name or a CPT file\n");
       c.palette = std::string(value);
     }},
    {"safe", TakesValue::no, [](Config& c, std::string_view) { c.safe = true; }},
    {"seamless", TakesValue::no, [](Config& c, std::string_view) { c.seamless = true; }},
    {"vector", TakesValue::no,
     [](Config& c, std::string_view) {
       // Options apply in order, so a later --image sets a resolution again.
       c.image_dpi.reset();
       c.image_when_large = false;
     }},
    {"version", TakesValue::no,
     [](Config&, std::string_view) {
       throw Failure{std::string("quorix ") + QUORIX_VERSION + "\n", ConsoleStream::out, 0};
     }},
};

// Strict increase also rejects a name listed twice, and the static_assert makes the build fail on
// either fault.
constexpr bool long_options_sorted() {
  for (std::size_t i = 1; i < std::size(long_options); ++i)
    if (!(long_options[i - 1].name < long_options[i].name)) return false;
  return true;
}
static_assert(long_options_sorted(), "long options are sorted by name and appear once");

const LongOption* find_long_option(std::string_view name) {
  for (const LongOption& option : long_options)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

// Example: "ab" against "ba" is 1, because at i = j = 2 the swapped neighbours match and before[0]
// + 1 = 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment: three rows of the table are enough.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      // The guard i > 1 keeps the zero-filled `before` from being read before it holds row i - 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // Rotates the rows: previous now holds row i and before row i - 1, while the old before is
    // reused as scratch.
    std::swap(before, previous);
    std::swap(previous, row);
  }
  // With an empty `a` the loop never runs, and this is row 0, the length of `b`.
  return previous[b.size()];
}

std::string_view nearest_long_option(std::string_view name) {
  std::string_view best = long_options[0].name;
  std::size_t best_distance = edit_distance(name, best);
  // Only a strictly smaller distance replaces the best, so on a tie the name that comes first in
  // the table wins. For example, "col" gives distance 0 for both "colorbar" and "colorbar-label",
  // and the answer is "colorbar".
  for (const LongOption& option : long_options) {
    // A known name that the word begins with, or that begins with the word, is the likeliest.
    const std::size_t distance = option.name.starts_with(name) || name.starts_with(option.name)
                                     ? 0
                                     : edit_distance(name, option.name);
    if (distance < best_distance) {
      best = option.name;
      best_distance = distance;
    }
  }
  return best;
}

void apply_long_option(Config& config, const ArgumentList& list, int& index) {
  const std::string_view word = list[static_cast<std::size_t>(index)];
  // The index moves past the option word before any check, so a later failure has already consumed
  // it.
  ++index;
  const std::string_view body = word.substr(2);
  const std::size_t equals = body.find('=');
  // Only the first "=" splits the word, so the value may itself hold "=", and a body without one
  // is all name.
  const std::string_view name = body.substr(0, equals);
  const LongOption* option = find_long_option(name);
  if (option == nullptr)
    fail("Unknown option --" + std::string(name) + " (did you mean --" +
         std::string(nearest_long_option(name)) + "?)\n");
  std::string_view value;
  // A valueless option fails on any "=", even "--safe=".
  if (option->takes_value == TakesValue::no) {
    if (equals != std::string_view::npos)
      fail("Option --" + std::string(name) + " takes no value\n");
  } else if (equals != std::string_view::npos) {
    value = body.substr(equals + 1);
  } else if (option->takes_value == TakesValue::optional) {
    value = {};
  } else {
    // The next word is taken whatever it looks like, so in "--palette --safe" the palette becomes
    // "--safe".
    if (index >= static_cast<int>(list.size()))
      fail("Option --" + std::string(name) + " requires a value\n");
    value = list[static_cast<std::size_t>(index)];
    ++index;
  }
  option->apply(config, value);
}

}  // namespace quorix
