// The naive floor of the whole-program benchmark: the plain C loop that reads every number of a
// data file with strtod and writes one integer per number with snprintf. quorix does more than
// this per number and is measured against it.
//
//   naive_floor FILE > /dev/null
#include <cstdio>
#include <cstdlib>

namespace quorix {
namespace {

/// Reads `in` line by line and writes the integer of each number; the count of numbers read.
long copy_numbers(std::FILE* in, std::FILE* out) {
  char line[4096];
  char text[32];
  long count = 0;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    char* p = line;
    for (;;) {
      char* end = nullptr;
      const double value = std::strtod(p, &end);
      if (end == p) break;  // no number here: the rest of the line is not data
      p = end;
      const int n = std::snprintf(text, sizeof text, "%d ", static_cast<int>(value * 1000.0));
      std::fwrite(text, 1, static_cast<std::size_t>(n), out);
      ++count;
    }
    std::fputc('\n', out);
  }
  return count;
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: naive_floor FILE\n", stderr);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "naive_floor: cannot read %s\n", argv[1]);
    return 1;
  }
  const long count = quorix::copy_numbers(in, stdout);
  std::fclose(in);
  std::fprintf(stderr, "%ld numbers\n", count);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
