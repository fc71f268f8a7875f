// The run parameters.
#include "config/config.h"

namespace quorix {

Settings settings;

void set_short_text(std::string& field, std::string_view value) {
  field.assign(value.substr(0, short_text_limit));
}

}  // namespace quorix
