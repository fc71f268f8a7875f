// The choice of note lines from the data's beginning.
#include "input/first_lines.h"

#include "input/point_reader.h"

namespace quorix {

std::uint64_t estimate_data_lines(std::string_view head, std::uint64_t file_size) {
  std::uint64_t lines = 0;
  std::size_t complete = 0;  // bytes of the complete lines
  for (std::size_t start = 0; start < head.size();) {
    const std::size_t end = head.find('\n', start);
    const std::string_view line =
        head.substr(start, end == std::string_view::npos ? head.size() - start : end - start);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
      // A last line with no line end in a head shorter than the file was cut by the head, so it is
      // not counted, and `complete` stays at the line before it.
      if (end == std::string_view::npos && head.size() < file_size) break;  // cut by the head
      ++lines;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
    complete = start;
  }
  // A head holding no complete line gives its plain count, which keeps the estimate from dividing
  // by zero.
  if (head.size() >= file_size || complete == 0) return lines;
  // Scales the share of data lines among the complete bytes up to the whole file, e.g. 10 lines in
  // 200 complete bytes of a 2000-byte file give 100.
  return static_cast<std::uint64_t>(static_cast<double>(lines) / static_cast<double>(complete) *
                                    static_cast<double>(file_size));
}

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
