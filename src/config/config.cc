// The run parameters.
#include "config/config.h"

#include "config/option_values.h"

namespace quorix {

void set_short_text(std::string& field, std::string_view value) {
  // substr stops at the text's end, so a 200-character value keeps its first 127 characters and a
  // shorter value is kept whole.
  field.assign(value.substr(0, short_text_limit));
}

PaperFormat PageStyle::paper_in_force() const { return paper ? *paper : *find_paper("a4l"); }

}  // namespace quorix
