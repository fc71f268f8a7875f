// The positional setup format: the run parameters as values in a fixed order, one group per line,
// then optional option words and END.
#include "config/setup_positional.h"

#include <cstdint>
#include <string>
#include <utility>

#include "config/column_sources.h"
#include "config/config.h"
#include "config/legacy_routes.h"
#include "config/option_values.h"
#include "config/parameter_table.h"
#include "config/setup_file.h"
#include "config/value_reading.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// Most elements of the option list: the setup file's name and 49 option words.
constexpr std::size_t extra_options_limit = 50;

/// Where the positional reader stores what it read: the setter of the slot's parameter.
class SlotStore {
 public:
  SlotStore(Config& config, TextReader& reader, Reporter& reporter)
      : config_(config), reader_(reader), reporter_(reporter) {}

  void text(Slot slot, std::string_view text) {
    Value value = fresh();
    value.text = text;
    store(slot, value);
  }
  void whole(Slot slot, long long whole) {
    Value value = fresh();
    value.whole = whole;
    store(slot, value);
  }
  void on(Slot slot, bool on) {
    Value value = fresh();
    value.on = on;
    store(slot, value);
  }
  void pair(Slot slot, RealPair pair) {
    Value value = fresh();
    value.real = pair.x;
    value.second = pair.y;
    store(slot, value);
  }

 private:
  Value fresh() {
    Value value{reporter_};
    value.given = true;
    value.line_number = reader_.line_number;
    return value;
  }
  void store(Slot slot, const Value& value) { parameter_of_slot(slot).set(config_, value); }

  Config& config_;
  TextReader& reader_;
  Reporter& reporter_;
};

RealPair read_pair_line(TextReader& reader) {
  const RealPair pair = read_real_pair(reader);
  reader.end_line();
  return pair;
}

bool is_end_word(std::string word) {
  to_upper_ascii(word);
  return word == "END";
}

// The algorithm line may be left out: a word that is neither "grid" nor "tr" is the paper name of
// the next line, and is returned for it. Returns an empty word when the line was the algorithm.
// algorithm line = "grid" | "tr" width
std::string read_algorithm_line(TextReader& reader, Config& config) {
  std::string word = read_setup_word(reader);
  to_lower_ascii(word);
  if (word == "grid") {
    reader.end_line();
    return {};
  }
  if (word == "tr") {
    const double width = reader.read_double();
    if (width == 0) reader.report_required("Non-zero Rod Width");
    config.map.form = MapForm::rods;
    config.map.rod_width = width;
    reader.end_line();
    return {};
  }
  return word;
}

// legend line = levels x y [ width height ]   (the size only for a smooth legend, levels < 0)
void read_legend_line(TextReader& reader, Config& config) {
  const int levels = reader.read_int();
  config.legend.levels = levels;
  set_legend_position(config, read_real_pair(reader));
  if (levels < 0) {
    if (config.map.gray_formula)
      fail_on_out("Cannot use smooth boxes together with gray formula, sorry.\n");
    config.legend.size = read_real_pair(reader);
  }
  reader.end_line();
}

// The option words after the last item: on the line of the first word and the next, with END in
// any case closing them (END itself may stand on any later line).
// options part = { word } "END"
ArgumentList read_extra_options(TextReader& reader, const std::string& setup_name,
                                std::string word) {
  ArgumentList options{setup_name};
  const std::int64_t first_line = reader.line_number;
  while (!is_end_word(word)) {
    if (reader.line_number > first_line + 1)
      fail_on_out("END required on line " + std::to_string(first_line + 1) + " !\n");
    if (options.size() == extra_options_limit)
      fail("Too many option words in the setup file (at most " +
           std::to_string(extra_options_limit - 1) + ") on line " +
           std::to_string(reader.line_number) + " !\n");
    options.push_back(std::move(word));
    word = read_setup_word(reader);
  }
  return options;
}

}  // namespace

ArgumentList read_positional_setup(TextReader& reader, Config& config,
                                   const std::string& setup_name, std::string first_word,
                                   Reporter& reporter) {
  SlotStore slots(config, reader, reporter);
  reader.end_line();
  slots.text(Slot::input_file, first_word);

  slots.text(Slot::output_file, read_setup_word(reader));
  reader.end_line();
  slots.whole(Slot::first_line, reader.read_long());
  reader.end_line();
  slots.whole(Slot::first_scan, reader.read_long());
  reader.end_line();
  slots.whole(Slot::take_nth_point, reader.read_int());
  reader.end_line();
  read_key_value(parameter_of_slot(Slot::columns), reader, config, reporter);
  reader.end_line();
  // A positional setup file names every setting: the three ranges too.
  slots.pair(Slot::range_x, read_pair_line(reader));
  slots.pair(Slot::range_y, read_pair_line(reader));
  slots.pair(Slot::range_z, read_pair_line(reader));
  slots.on(Slot::log_z, reader.read_int() != 0);
  reader.end_line();

  std::string paper = read_algorithm_line(reader, config);
  if (paper.empty()) paper = read_setup_word(reader);
  config.page.paper = find_paper(paper);
  if (!config.page.paper) reader.report_required("paper size: DOS or DOSL or A4 or A4L");
  reader.end_line();
  slots.pair(Slot::graph_size, read_pair_line(reader));
  slots.pair(Slot::graph_shift, read_pair_line(reader));
  slots.text(Slot::gray_formula, read_setup_word(reader));
  reader.end_line();

  switch (reader.read_char()) {
    case 'P':
    case 'p':
      slots.on(Slot::negative, false);
      break;
    case 'N':
    case 'n':
      slots.on(Slot::negative, true);
      break;
    default:
      reader.report_required("Positive or Negative");
  }
  reader.end_line();
  switch (reader.read_char()) {
    case 'W':
    case 'w':
      slots.on(Slot::background, false);
      break;
    case 'B':
    case 'b':
      slots.on(Slot::background, true);
      break;
    default:
      reader.report_required("White or Black background");
  }
  reader.end_line();
  slots.on(Slot::frame, reader.read_int() != 0);
  reader.end_line();
  reader.end_line();  // the separator: a blank or comment line

  // Title and labels take their whole lines as they stand, comment characters included.
  slots.text(Slot::title, reader.read_rest_of_line(setup_line_keep));
  slots.text(Slot::label_x, reader.read_rest_of_line(setup_line_keep));
  slots.text(Slot::label_y, reader.read_rest_of_line(setup_line_keep));

  const char notes = reader.read_char();
  slots.on(Slot::notes, notes == 'y' || notes == 'Y');
  if (notes == 'y' || notes == 'Y') config.texts.notes_at = read_real_pair(reader);
  reader.end_line();
  read_legend_line(reader, config);

  std::string word = read_setup_word(reader);
  if (is_end_word(word)) return {};
  return read_extra_options(reader, setup_name, std::move(word));
}

}  // namespace quorix
