// libFuzzer harness: the reader's extraction of reals, as the point reader uses it, against the
// standard conversion of the same text. A number read wrongly would move a point silently.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "text/text_reader.h"

using namespace quorix;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What the extraction should take from `text` at `at`: the longest run that can continue a
// number ([sign] digits [. digits] [e [sign] digits]), whether that run is a whole number, and its
// value by strtod. Returns the end of the run.
std::size_t reference(const std::string& text, std::size_t at, bool& ok, double& value) {
  std::size_t i = at;
  const auto c = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  if (c(i) == '+' || c(i) == '-') ++i;
  bool mantissa = false, point = false, exponent = false, exponent_digits = false;
  for (;; ++i) {
    if (is_digit(c(i))) {
      (exponent ? exponent_digits : mantissa) = true;
    } else if (c(i) == '.' && !point && !exponent) {
      point = true;
    } else if ((c(i) == 'e' || c(i) == 'E') && !exponent && mantissa) {
      exponent = true;
      if (c(i + 1) == '+' || c(i + 1) == '-') ++i;
    } else {
      break;
    }
  }
  ok = mantissa && (!exponent || exponent_digits);
  value = 0;
  if (ok) {
    std::string number = text.substr(at, i - at);
    if (number[0] == '+') number.erase(0, 1);
    value = std::strtod(number.c_str(), nullptr);
    ok = !std::isinf(value);  // a number beyond the reals is refused
  }
  return i;
}

[[noreturn]] void mismatch(const char* what, const std::string& number, double ours, double want) {
  std::fprintf(stderr, "%s for \"%s\": read %.17g, strtod gives %.17g\n", what, number.c_str(),
               ours, want);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is a data text; its numbers are extracted one after the other up to the first text
// that is not a number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  fuzz::run_input([&] {
    TextReader reader;
    reader.open_text(text);
    std::size_t at = 0;
    for (;;) {
      while (at < text.size() && is_space(static_cast<unsigned char>(text[at]))) ++at;
      bool want_ok = false;
      double want = 0;
      const std::size_t end = reference(text, at, want_ok, want);
      double value = 0;
      const bool ok = reader.extract_double(value);
      const std::string number = text.substr(at, end - at);
      if (ok != want_ok) mismatch(ok ? "accepted" : "refused", number, value, want);
      if (!ok || at == text.size()) return;
      if (std::bit_cast<std::uint64_t>(value) != std::bit_cast<std::uint64_t>(want))
        mismatch("wrong value", number, value, want);
      at = end;
    }
  });
  return 0;
}
