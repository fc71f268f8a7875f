// libFuzzer harness: contour level choices. Whatever the text, it is read or refused with
// a reason; what is read is a count within bounds, a positive finite step, or a sorted list of
// distinct finite levels; and the levels it gives over any z range are sorted, distinct, inside
// the range (a list aside) and never more than the bound, found in bounded time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/contour_levels.h"

using namespace quorix;

namespace {

[[noreturn]] void broken(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\ntext: [%s]\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first 17 bytes, when there are so many, choose the range and the scale; the rest is the
  // choice of levels.
  double low = 0, high = 1;
  bool log_z = false;
  if (size >= 17) {
    std::memcpy(&low, data, 8);
    std::memcpy(&high, data + 8, 8);
    log_z = data[16] & 1;
    data += 17;
    size -= 17;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::optional<ContourLevels> choice = parse_contour_levels(text, why);
  if (!choice) {
    if (why.empty()) broken("refused without a reason", text);
    return 0;
  }
  if (!why.empty()) broken("read, yet a reason given", text);
  switch (choice->kind) {
    case ContourLevels::Kind::count:
      if (choice->count < 1 || choice->count > max_contour_levels) broken("count out of bounds", text);
      break;
    case ContourLevels::Kind::step:
      if (!(choice->step > 0) || !std::isfinite(choice->step)) broken("bad step", text);
      break;
    case ContourLevels::Kind::list:
      if (choice->levels.empty() || choice->levels.size() > max_contour_levels)
        broken("list size out of bounds", text);
      for (std::size_t k = 0; k < choice->levels.size(); ++k)
        if (!std::isfinite(choice->levels[k]) || (k > 0 && !(choice->levels[k - 1] < choice->levels[k])))
          broken("list not sorted, distinct and finite", text);
      break;
  }
  bool too_many = false;
  const std::vector<double> levels = contour_levels(*choice, low, high, log_z, too_many);
  if (levels.size() > max_contour_levels + 2) broken("too many levels", text);
  if (too_many && !levels.empty()) broken("too many, yet levels given", text);
  for (std::size_t k = 1; k < levels.size(); ++k)
    if (!(levels[k - 1] < levels[k])) broken("levels not ascending", text);
  if (choice->kind != ContourLevels::Kind::list)
    for (const double v : levels)
      if (!(v > std::min(low, high) && v < std::max(low, high))) broken("a level outside", text);
  return 0;
}
