// The keyword setup format: a key, its value, in any order, up to the word END.
#include "config/setup_keyword.h"

#include <string>
#include <string_view>

#include "config/parameter_table.h"
#include "config/setup_file.h"
#include "config/value_reading.h"
#include "text/text_reader.h"

namespace quorix {

// keyword setup = { label [value] } "END"
void read_keyword_setup(TextReader& reader, Config& config, Reporter& reporter) {
  std::string label;
  bool hinted = false;  // one hint is enough
  for (;;) {
    reader.read_word(label, setup_word_keep);
    if (const Parameter* row = parameter_of_key(label)) {
      read_key_value(*row, reader, config, reporter);
      continue;
    }
    const std::optional<std::string_view> near =
        hinted ? std::nullopt : nearest_name(label, NameKind::key);
    to_upper_ascii(label);
    if (label == "END") return;
    // The value of an unknown key is read as the next label, and usually reported in turn.
    reporter.warning("Unknown label: " + label + '\n');
    if (near) {
      reporter.hint("hint: did you mean `" + std::string(*near) + "`?\n");
      hinted = true;
    }
  }
}

}  // namespace quorix
