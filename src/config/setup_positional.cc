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
#include "input/text_reader.h"
#include "platform/console.h"

namespace quorix {
namespace {

/// Most elements of the option list: the setup file's name and 49 option words.
constexpr std::size_t extra_options_limit = 50;

std::string word_of(SetupReader& reader) {
  std::string word;
  reader.read_word(word, setup_word_keep);
  return word;
}

void read_range_line(SetupReader& reader, Range& range) {
  range.from = reader.read_double();
  range.to = reader.read_double();
  reader.end_line();
}

void read_pair(SetupReader& reader, RealPair& pair) {
  pair.x = reader.read_double();
  pair.y = reader.read_double();
}

void read_pair_line(SetupReader& reader, RealPair& pair) {
  read_pair(reader, pair);
  reader.end_line();
}

bool is_end_word(std::string word) {
  to_upper_ascii(word);
  return word == "END";
}

// The algorithm line may be left out: a word that is neither "grid" nor "tr" is the paper name of
// the next line, and is returned for it. Returns an empty word when the line was the algorithm.
// algorithm line = "grid" | "tr" width
std::string read_algorithm_line(SetupReader& reader) {
  std::string word = word_of(reader);
  to_lower_ascii(word);
  if (word == "grid") {
    reader.end_line();
    return {};
  }
  if (word == "tr") {
    const double width = reader.read_double();
    if (width == 0) reader.report_required("Non-zero Rod Width");
    settings.algorithm = true;
    settings.algorithm_TR_width = width;
    reader.end_line();
    return {};
  }
  return word;
}

// legend line = levels x y [ width height ]   (the size only for a smooth legend, levels < 0)
void read_legend_line(SetupReader& reader) {
  const int levels = reader.read_int();
  settings.gray_box_levels = levels;
  read_pair(reader, settings.gray_box_pos);
  if (levels < 0) {
    if (settings.gray_formula) {
      std::cout << "Cannot use smooth boxes together with gray formula, sorry.\n";
      exit_program(1);
    }
    read_pair(reader, settings.gray_box_size);
  }
  reader.end_line();
}

// The option words after the last item: on the line of the first word and the next, with END in
// any case closing them (END itself may stand on any later line).
// options part = { word } "END"
ArgumentList read_extra_options(SetupReader& reader, const std::string& setup_name,
                                std::string word) {
  ArgumentList options{setup_name};
  const std::int64_t first_line = reader.line_number;
  while (!is_end_word(word)) {
    if (reader.line_number > first_line + 1) {
      std::cout << "END required on line " << first_line + 1 << " !\n";
      exit_program(1);
    }
    if (options.size() == extra_options_limit) {
      std::cerr << "Too many option words in the setup file (at most " << extra_options_limit - 1
                << ") on line " << reader.line_number << " !\n";
      exit_program(1);
    }
    options.push_back(std::move(word));
    word = word_of(reader);
  }
  return options;
}

}  // namespace

ArgumentList read_positional_setup(const std::string& setup_name, std::string first_word) {
  SetupReader& reader = setup_reader;
  reader.end_line();
  settings.input_data_file = std::move(first_word);

  settings.output_ps_file = word_of(reader);
  reader.end_line();
  settings.from_line = static_cast<int>(reader.read_long());
  reader.end_line();
  settings.from_scan = static_cast<int>(reader.read_long());
  reader.end_line();
  settings.take_nth_point = reader.read_int();
  normalise_take_nth();
  reader.end_line();
  read_column_spec(reader);
  reader.end_line();
  read_range_line(reader, settings.rangeX);
  read_range_line(reader, settings.rangeY);
  read_range_line(reader, settings.rangeZ);
  settings.logZ = reader.read_int();
  reader.end_line();

  std::string paper = read_algorithm_line(reader);
  if (paper.empty()) paper = word_of(reader);
  if (!parse_paper(paper)) reader.report_required("paper size: DOS or DOSL or A4 or A4L");
  reader.end_line();
  read_pair_line(reader, settings.graph_rel_size);
  read_pair_line(reader, settings.graph_rel_shift);
  set_gray_formula(word_of(reader));
  reader.end_line();

  switch (reader.read_char()) {
    case 'P':
    case 'p':
      settings.picture_photo = false;
      break;
    case 'N':
    case 'n':
      settings.picture_photo = true;
      break;
    default:
      reader.report_required("Positive or Negative");
  }
  reader.end_line();
  switch (reader.read_char()) {
    case 'W':
    case 'w':
      settings.background = false;
      break;
    case 'B':
    case 'b':
      settings.background = true;
      break;
    default:
      reader.report_required("White or Black background");
  }
  reader.end_line();
  settings.draw_graph_boundary = reader.read_int();
  reader.end_line();
  reader.end_line();  // the separator: a blank or comment line

  // Title and labels take their whole lines as they stand, comment characters included.
  set_short_text(settings.title, reader.read_rest_of_line(setup_line_keep));
  set_short_text(settings.label_x, reader.read_rest_of_line(setup_line_keep));
  set_short_text(settings.label_y, reader.read_rest_of_line(setup_line_keep));

  const char notes = reader.read_char();
  settings.plot_2line_note = notes == 'y' || notes == 'Y';
  if (settings.plot_2line_note) read_pair(reader, settings.plot_2line_note_at);
  reader.end_line();
  read_legend_line(reader);

  std::string word = word_of(reader);
  if (is_end_word(word)) return {};
  return read_extra_options(reader, setup_name, std::move(word));
}

}  // namespace quorix
