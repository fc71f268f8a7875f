// The positional setup format: the run parameters as values in a fixed order, one group per line,
// then optional option words and END.
#include "config/setup_positional.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

#include "config/option_values.h"
#include "config/config.h"
#include "config/setup_file.h"
#include "config/column_sources.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// Most elements of the option list: the setup file's name and 49 option words.
constexpr std::size_t extra_options_limit = 50;

Range read_range_line(TextReader& reader) {
  const Range range = read_range(reader);
  reader.end_line();
  return range;
}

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
    config.map_form = MapForm::rods;
    config.rod_width = width;
    reader.end_line();
    return {};
  }
  return word;
}

// legend line = levels x y [ width height ]   (the size only for a smooth legend, levels < 0)
void read_legend_line(TextReader& reader, Config& config) {
  const int levels = reader.read_int();
  config.legend_levels = levels;
  config.legend_pos = read_real_pair(reader);
  if (levels < 0) {
    if (config.gray_formula)
      fail_on_out("Cannot use smooth boxes together with gray formula, sorry.\n");
    config.legend_size = read_real_pair(reader);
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
                                   const std::string& setup_name, std::string first_word) {
  reader.end_line();
  config.input_file = std::move(first_word);

  config.output_file = read_setup_word(reader);
  reader.end_line();
  config.first_line = static_cast<int>(reader.read_long());
  reader.end_line();
  config.first_scan = static_cast<int>(reader.read_long());
  reader.end_line();
  config.take_nth_point = reader.read_int();
  normalise_take_nth(config);
  reader.end_line();
  read_column_spec(reader, config.columns);
  reader.end_line();
  config.range_x = read_range_line(reader);
  config.range_y = read_range_line(reader);
  config.range_z = read_range_line(reader);
  // A positional setup file names every setting.
  config.ranges_given = {true, true, true};
  config.notes_when_text = false;
  config.log_z = reader.read_int() != 0;
  reader.end_line();

  std::string paper = read_algorithm_line(reader, config);
  if (paper.empty()) paper = read_setup_word(reader);
  config.paper = find_paper(paper);
  if (!config.paper) reader.report_required("paper size: DOS or DOSL or A4 or A4L");
  reader.end_line();
  config.graph_size = read_pair_line(reader);
  config.graph_shift = read_pair_line(reader);
  config.gray_formula = gray_formula_of(read_setup_word(reader));
  reader.end_line();

  switch (reader.read_char()) {
    case 'P':
    case 'p':
      config.negative = false;
      break;
    case 'N':
    case 'n':
      config.negative = true;
      break;
    default:
      reader.report_required("Positive or Negative");
  }
  reader.end_line();
  switch (reader.read_char()) {
    case 'W':
    case 'w':
      config.black_background = false;
      break;
    case 'B':
    case 'b':
      config.black_background = true;
      break;
    default:
      reader.report_required("White or Black background");
  }
  reader.end_line();
  config.frame = reader.read_int() != 0;
  reader.end_line();
  reader.end_line();  // the separator: a blank or comment line

  // Title and labels take their whole lines as they stand, comment characters included.
  set_short_text(config.title, reader.read_rest_of_line(setup_line_keep));
  set_short_text(config.label_x, reader.read_rest_of_line(setup_line_keep));
  set_short_text(config.label_y, reader.read_rest_of_line(setup_line_keep));

  const char notes = reader.read_char();
  config.notes = notes == 'y' || notes == 'Y';
  if (config.notes) config.notes_at = read_real_pair(reader);
  reader.end_line();
  read_legend_line(reader, config);

  std::string word = read_setup_word(reader);
  if (is_end_word(word)) return {};
  return read_extra_options(reader, setup_name, std::move(word));
}

}  // namespace quorix
