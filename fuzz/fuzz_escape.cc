// libFuzzer harness: user texts made into PostScript strings with Symbol font switches. Whatever
// the text, the result must read as whole strings joined only by the font switches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "fuzz_support.h"
#include "render/layout.h"
#include "render/ps_text.h"

using namespace quorix;

namespace {

[[noreturn]] void broken(const char* what, std::string_view text, const std::string& result) {
  std::fprintf(stderr, "%s\ntext:   [%.*s]\nresult: [%s]\n", what, static_cast<int>(text.size()),
               text.data(), result.c_str());
  std::abort();
}

// Checks "(" + result + ")" the way a PostScript scanner reads it: strings that close where they
// should, and between them nothing but a switch to Symbol or Helvetica.
void check_strings(std::string_view text, const EscapedText& escaped, std::string_view show,
                   int size) {
  const std::string line = "(" + escaped.text + ")";
  const std::string to_symbol =
      " " + std::string(show) + " /Symbol findfont " + std::to_string(size) + " ScaleFont setfont ";
  const std::string to_helvetica = " " + std::string(show) + " /Helvetica findfont " +
                                   std::to_string(size) + " ScaleFont setfont ";
  int strings = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '(') broken("text outside the strings", text, escaped.text);
    int depth = 1;
    for (++i; depth > 0; ++i) {
      if (i >= line.size()) broken("a string is not closed", text, escaped.text);
      if (line[i] == '\\')
        ++i;
      else if (line[i] == '(')
        ++depth;
      else if (line[i] == ')')
        --depth;
    }
    ++strings;
    if (i == line.size()) break;
    const std::size_t open = line.find('(', i);
    const std::string_view between(line.data() + i,
                                   (open == std::string::npos ? line.size() : open) - i);
    if (between != to_symbol && between != to_helvetica)
      broken("unexpected text between the strings", text, escaped.text);
    i = open == std::string::npos ? line.size() : open;
  }
  if (strings > 1 && !escaped.groups_found) broken("a switch without a group", text, escaped.text);
  if (strings == 1 && escaped.groups_found) broken("a group without a switch", text, escaped.text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The first byte chooses the nominal size and the show operator; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr int sizes[] = {6000, 4500, 3500, 0};
  const int nominal = sizes[data[0] % 4];
  const std::string_view show = (data[0] & 4) != 0 ? "RotateShow" : "show";
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::run_input([&] {
    const Layout layout =
        derive_layout(Config{}, FigureChoices{});  // A4 landscape, the default graph
    const int font_size = layout.font_size(nominal);
    const EscapedText escaped = escape_ps_text(font_size, text, show);
    check_strings(text, escaped, show, font_size);
  });
  return 0;
}
