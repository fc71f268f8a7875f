// The parameter table: the option letters read from it, every route of a parameter storing the
// same value, the slots of the positional format, and the nearest known name of a slip.
#include "config/parameter_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/option_scanner.h"
#include "config/setup_keyword.h"
#include "config/usage.h"
#include "config_description.h"
#include "test_reporter.h"
#include "test_util.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

// --- Option letters ---

/// Every one-letter option and the number of words it takes.
struct LetterCase {
  char letter;
  int words;
};

constexpr LetterCase letter_cases[] = {
    {'i', 1}, {'o', 1}, {'x', 2}, {'y', 2}, {'z', 2}, {'X', 1}, {'Y', 1}, {'Z', 1}, {'G', 1},
    {'c', 1}, {'C', 1}, {'g', 2}, {'s', 2}, {'r', 3}, {'L', 1}, {'T', 1}, {'N', 1}, {'a', 1},
    {'P', 1}, {'R', 1}, {'K', 3}, {'F', 1}, {'f', 1}, {'t', 4}, {'p', 0}, {'l', 0}, {'B', 0},
    {'b', 0}, {'n', 0}, {'w', 0}, {'h', 0}, {'S', 0}, {'?', 0},
};

TEST(OptionLetters, AreEveryLetterWithItsWordCountAndNoMore) {
  const std::string_view letters = option_letters();
  std::size_t letters_found = 0;
  for (std::size_t i = 0; i < letters.size(); ++i)
    if (arguments_of_marker(letters[i]) == 0) ++letters_found;
  EXPECT_EQ(letters_found, std::size(letter_cases)) << letters;
  for (const LetterCase& c : letter_cases) {
    const std::size_t at = letters.find(c.letter);
    ASSERT_NE(at, std::string_view::npos) << c.letter;
    const int words = at + 1 < letters.size() ? arguments_of_marker(letters[at + 1]) : 0;
    EXPECT_EQ(words, c.words) << c.letter;
  }
}

// --- One parameter, every route ---

/// The configuration after the command line "quorix -i in.dat" and `words`.
Config from_options(const std::vector<std::string>& words) {
  Config config;
  config.run.command_line = {"quorix", "-i", "in.dat"};
  config.run.command_line.insert(config.run.command_line.end(), words.begin(), words.end());
  scan_options(config, {}, 1, test::no_reporter());
  return config;
}

/// The configuration after a keyword setup file of the data file and `keys`.
Config from_keys(const std::string& keys) {
  TextReader reader;
  reader.open_text("input_data_file: in.dat\n" + keys + "\nEND\n");
  Config config;
  read_keyword_setup(reader, config, test::no_reporter());
  return config;
}

/// A value given once as options and once as keys.
struct RouteCase {
  std::vector<std::string> options;
  std::string keys;
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.keys; }

const RouteCase route_cases[] = {
    {{"-o", "map.ps"}, "output_ps_file: map.ps"},
    {{"-x", "-1", "2.5", "-y", "3", "4", "-z", "0", "1e3"},
     "rangeX: -1 2.5\nrangeY: 3 4\nrangeZ: 0 1e3"},
    // A key's text is the rest of its line as it stands, the blank after the colon included.
    {{"-T", " A title"}, "title: A title"},
    {{"-L", " x (mm)", "\ty (mm)"}, "label_x: x (mm)\nlabel_y:\ty (mm)"},
    {{"-g", "0.5", "0.6", "-s", "0.1", "-0.1"},
     "graph_rel_size: 0.5 0.6\ngraph_rel_shift: 0.1 -0.1"},
    {{"-G", "1 - X"}, "gray_formula: 1-x"},
    {{"-C", "3;11;6"}, "color_rgb_param: 3;11;6"},
    {{"-r", "5", "2", "-3"}, "from_line: 5\nfrom_scan: 2\ntake_n-th_point: -3"},
    {{"-N", "y", "0.1", "-0.2"}, "plot_2line_note: y\nplot_2line_note_at: 0.1 -0.2"},
    {{"-N", "n"}, "plot_2line_note: n"},
    {{"-K", "-6", "1.1", "0.7"}, "gray_box: SMOOTH\ngray_box_levels: 6\ngray_box_pos: 1.1 0.7"},
    {{"-P", "letterl"}, "paper_format: LETTERL"},
    {{"-S", "-FR", "-a", "xz"}, "try_reduce_size: y\nflush_scans: right\nautoscale: xz"},
    {{"-R", "-0.4"}, "algorithm: tr\nalgorithm_TR_width: -0.4"},
    {{"-tx", "0", "2", "10"}, "user_ticks_x: 1\nticks_x_range: 0 2 10"},
    {{"-l", "-n", "-B", "-b"},
     "logZ: y\npicture_photo: negative\nbackground: black\ndraw_graph_boundary: n"},
    {{"--dpi", "300", "--palette", "magma", "--colorbar", "--seamless"},
     "dpi: 300\npalette: magma\ncolorbar: y\nseamless: Y"},
    {{"--colorbar-label", "h (nm)", "--missing-color", "16,32,48", "--image=600"},
     "colorbar_label:   h (nm)\nmissing_color: 16,32,48\nimage: 600"},
    {{"--scans", "y"}, "scans: Y"},
    {{"--scans", "X"}, "scans: x"},
    {{"--scans", "auto"}, "scans: AUTO"},
};

class OneParameterEveryRoute : public testing::TestWithParam<RouteCase> {};

TEST_P(OneParameterEveryRoute, StoresTheSameConfiguration) {
  const RouteCase& c = GetParam();
  Config by_options = from_options(c.options);
  Config by_keys = from_keys(c.keys);
  // The command line itself is no parameter.
  by_options.run.command_line.clear();
  EXPECT_EQ(test::describe(by_options), test::describe(by_keys));
  EXPECT_NE(test::describe(by_keys), test::describe(from_keys(""))) << "the keys set nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, OneParameterEveryRoute, testing::ValuesIn(route_cases));

// --- The rows ---

TEST(ParameterTable, EveryRouteOfARowCanBeRead) {
  for (const Parameter& row : parameters()) {
    const bool by_rule = row.set != nullptr;
    const bool has_option = row.letter != 0 || !row.long_name.empty();
    EXPECT_TRUE(!has_option || by_rule || row.legacy.option != nullptr) << row.name;
    EXPECT_TRUE(row.key.empty() || by_rule || row.legacy.key != nullptr) << row.name;
  }
}

TEST(ParameterTable, AnOptionTakesTheWordsOfItsValue) {
  for (const Parameter& row : parameters()) {
    if (row.legacy.option != nullptr || (row.letter == 0 && row.long_name.empty())) continue;
    const ValueKind kind = row.value.kind;
    const Arity wanted = kind == ValueKind::none || kind == ValueKind::flag ? Arity::none
                         : kind == ValueKind::pair || kind == ValueKind::word_pair ? Arity::two
                                                                            : Arity::one;
    const Arity given = row.arity == Arity::optional ? Arity::one : row.arity;
    EXPECT_EQ(given, wanted) << row.name;
  }
}

// --- Positional slots ---

TEST(ParameterTable, EverySlotHasItsParameter) {
  for (int slot = static_cast<int>(Slot::input_file); slot <= static_cast<int>(Slot::legend);
       ++slot) {
    const Parameter& row = parameter_of_slot(static_cast<Slot>(slot));
    EXPECT_EQ(static_cast<int>(row.slot), slot) << row.name;
  }
}

// --- Usage ---

TEST(ParameterTable, UsageListsEveryLongOptionItDescribes) {
  const std::string usage = usage_text(Config{});
  const std::size_t long_part = usage.find("  Long options:\n");
  ASSERT_NE(long_part, std::string::npos);
  for (const Parameter& row : parameters()) {
    if (row.long_name.empty()) continue;
    EXPECT_NE(usage.find("--" + std::string(row.long_name), long_part), std::string::npos)
        << row.long_name;
  }
}

// --- The nearest name of a slip ---

struct NearCase {
  const char* word;
  NameKind kind;
  const char* nearest;  ///< nullptr: none is near enough.
};

void PrintTo(const NearCase& c, std::ostream* out) { *out << c.word; }

constexpr NearCase near_cases[] = {
    // A long option the word begins with, or that begins with the word; of several the first
    // in alphabetical order.
    {"color", NameKind::long_option, "colorbar"},
    {"colorbar-labels", NameKind::long_option, "colorbar"},
    {"s", NameKind::long_option, "safe"},
    {"ver", NameKind::long_option, "version"},
    // Otherwise the fewest edits; of equally near ones the first in alphabetical order.
    {"pallete", NameKind::long_option, "palette"},
    {"imgae", NameKind::long_option, "image"},
    {"dip", NameKind::long_option, "dpi"},
    {"zzz", NameKind::long_option, "dpi"},
    // Keys: letter case aside, at most two edits and a third of the key's length.
    {"titel:", NameKind::key, "title:"},
    {"RANGEX", NameKind::key, "rangeX:"},
    {"rangeW:", NameKind::key, "rangeX:"},
    {"lebal_x:", NameKind::key, "label_x:"},
    {"tutle_y:", NameKind::key, nullptr},
    {"lo:", NameKind::key, nullptr},
    {"pallete:", NameKind::key, "palette:"},
    {"dpi", NameKind::key, "dpi:"},
};

class NearestName : public testing::TestWithParam<NearCase> {};

TEST_P(NearestName, IsTheLikeliestKnownName) {
  const NearCase& c = GetParam();
  const std::optional<std::string_view> near = nearest_name(c.word, c.kind);
  if (c.nearest == nullptr) {
    EXPECT_FALSE(near.has_value()) << *near;
  } else {
    ASSERT_TRUE(near.has_value());
    EXPECT_EQ(*near, c.nearest);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NearestName, testing::ValuesIn(near_cases));

TEST(Options, UnknownLongOptionNamesTheNearestKnownOne) {
  EXPECT_TRUE(test::is_report(test::failure_of([] {
                                from_options({"--pallete", "magma"});
                              }),
                              "Unknown option --pallete (did you mean --palette?)\n"));
  EXPECT_TRUE(test::is_report(test::failure_of([] { from_options({"--colour=1"}); }),
                              "Unknown option --colour (did you mean --colorbar?)\n"));
}

}  // namespace
}  // namespace quorix
