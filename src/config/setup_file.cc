// Opening the setup file and telling its two formats apart by the first word.
#include "config/setup_file.h"

#include <string>
#include <utility>

#include "config/setup_keyword.h"
#include "config/setup_positional.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// The first word of a keyword-format file, exactly (case and colon included).
constexpr const char* version_key = "quorix_version:";

}  // namespace

void to_upper_ascii(std::string& word) {
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void to_lower_ascii(std::string& word) {
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string read_setup_word(TextReader& reader) {
  std::string word;
  reader.read_word(word, setup_word_keep);
  return word;
}

RealPair read_real_pair(TextReader& reader) {
  const double x = reader.read_double();
  return {x, reader.read_double()};
}

Range read_range(TextReader& reader) {
  const double from = reader.read_double();
  return {from, reader.read_double()};
}

ArgumentList read_setup_file(const std::string& name, Config& config, Reporter& reporter) {
  reporter.account("Reading setup file " + name);
  TextReader reader;
  reader.open(name);
  if (!reader.is_open()) fail("Cannot open file " + name + " !\n");

  ArgumentList extra_options;
  std::string word;
  reader.read_word(word, setup_word_keep);
  if (word == version_key) {
    reporter.account(" (new version detected)\n");
    reader.read_word(word, setup_word_keep);  // the version itself: any value will do
    read_keyword_setup(reader, config, reporter);
  } else {
    reporter.account(" (older version detected)\n");
    extra_options = read_positional_setup(reader, config, name, std::move(word), reporter);
  }
  reader.close();
  return extra_options;
}

}  // namespace quorix
