// Opening the setup file and telling its two formats apart by the first word.
#include "config/setup_file.h"

#include <iostream>
#include <string>
#include <utility>

#include "config/setup_keyword.h"
#include "config/setup_positional.h"
#include "formula/formula.h"
#include "input/text_reader.h"
#include "platform/console.h"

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

void set_gray_formula(std::string word) {
  prepare_formula(word);
  if (word == "x")
    settings.gray_formula.reset();
  else
    settings.gray_formula = std::move(word);
}

ArgumentList read_setup_file(const std::string& name) {
  std::cerr << "Reading setup file " << name;
  SetupReader& reader = setup_reader;
  reader.open(name);
  if (!reader.is_open()) {
    std::cerr << "Cannot open file " << name << " !\n";
    exit_program(1);
  }

  ArgumentList extra_options;
  std::string word;
  reader.read_word(word, setup_word_keep);
  if (word == version_key) {
    std::cerr << " (new version detected)\n";
    std::cerr.flush();
    reader.read_word(word, setup_word_keep);  // the version itself: any value will do
    read_keyword_setup();
  } else {
    std::cerr << " (older version detected)\n";
    std::cerr.flush();
    extra_options = read_positional_setup(name, std::move(word));
  }
  reader.close();
  return extra_options;
}

}  // namespace quorix
