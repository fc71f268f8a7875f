// The choice of note lines from the data's beginning.
#include "input/first_lines.h"

#include "input/point_reader.h"

namespace quorix {

FirstLines choose_first_lines(std::string_view head, int columns) {
  int text_lines = 0;
  for (; text_lines < 2 && !head.empty(); ++text_lines) {
    const std::size_t end = head.find('\n');
    if (reads_as_data(head.substr(0, end), columns)) break;
    head = end == std::string_view::npos ? std::string_view{} : head.substr(end + 1);
  }
  if (text_lines == 2) return {true, 3};
  return {false, text_lines + 1};
}

}  // namespace quorix
