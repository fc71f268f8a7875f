// libFuzzer harness: the reader's extraction of reals, and its reading of data columns (blanks,
// commas and semicolons between them, the words nan and inf), against a plain reading of the same
// text with the standard conversion. A number read wrongly would move a point silently.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "input/point_reader.h"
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

bool is_blank(char c) { return c != '\n' && is_space(static_cast<unsigned char>(c)); }

// The separator before a column that is not the first of its line, from `at` on; `at` moves past
// it (not past a line end). ',' or ';'; ' ' for blanks alone or the end of the data; '\0' for
// nothing at all; '\n' for the line end.
char reference_separator(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at == text.size()) return ' ';
  char separator = at > start ? ' ' : '\0';
  if (text[at] == ',' || text[at] == ';') {
    separator = text[at++];
    while (at < text.size() && is_blank(text[at])) ++at;
  }
  if (at < text.size() && text[at] == '\n') return '\n';
  return separator;
}

// The words nan, inf and infinity at `at` ([sign] word in any letter case, ended by a blank, a
// separator, a comment sign or the end of the data); false when none stands there.
bool reference_word(const std::string& text, std::size_t& at, double& value) {
  std::size_t i = at;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const auto lower_at = [&](std::size_t k) {
    const char c = k < text.size() ? text[k] : '\0';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const auto word_at = [&](const char* word) {
    for (std::size_t k = 0; word[k] != '\0'; ++k)
      if (lower_at(i + k) != word[k]) return std::size_t{0};
    return std::strlen(word);
  };
  std::size_t length = word_at("infinity");
  double found = HUGE_VAL;
  if (length == 0) length = word_at("inf");
  if (length == 0) {
    length = word_at("nan");
    found = NAN;
  }
  if (length == 0) return false;
  i += length;
  if (i < text.size()) {
    const char c = text[i];
    if (!is_space(static_cast<unsigned char>(c)) && c != ',' && c != ';' && c != '#' && c != '!' &&
        c != '%')
      return false;
  }
  value = negative ? -found : found;
  at = i;
  return true;
}

// Whether two reals are the same value: bit for bit, or both not a number.
bool same_real(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

[[noreturn]] void mismatch(const char* what, const std::string& number, double ours, double want) {
  std::fprintf(stderr, "%s for \"%s\": read %.17g, strtod gives %.17g\n", what, number.c_str(),
               ours, want);
  std::abort();
}

[[noreturn]] void column_mismatch(const char* what, std::size_t at) {
  std::fprintf(stderr, "data columns: %s at byte %zu\n", what, at);
  std::abort();
}

// The word of a column that begins at `at`: up to a blank, a comma or a semicolon, cut to the
// characters a report shows with "..." marking the cut.
std::string reference_column_word(const std::string& text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_space(static_cast<unsigned char>(text[end])) &&
         text[end] != ',' && text[end] != ';')
    ++end;
  std::string word = text.substr(at, end - at);
  if (word.size() > TextReader::column_word_keep)
    word = word.substr(0, TextReader::column_word_keep) + "...";
  return word;
}

// Reads the text as data lines: the first column of a line after white space, each further one
// after its separator, up to the first column that holds no number or word. A column that
// something glues to (anything but a sign or a comment right after its number) is reported as
// the whole word it begins.
void check_columns(const std::string& text) {
  TextReader reader;
  reader.open_text(text);
  std::size_t at = 0;
  std::size_t column_start = 0;  // of the column read last
  bool line_start = true;
  for (;;) {
    char separator = ' ';
    if (line_start) {
      reader.skip_whitespace();
      while (at < text.size() && is_space(static_cast<unsigned char>(text[at]))) ++at;
      line_start = false;
    } else {
      separator = reader.column_separator();
      if (separator != reference_separator(text, at)) column_mismatch("other separator", at);
      if (separator == '\0' && at < text.size() && text[at] != '+' && text[at] != '-' &&
          !is_comment_char(static_cast<unsigned char>(text[at]))) {
        if (reader.glued_column_word() != reference_column_word(text, column_start))
          column_mismatch("other glued word", column_start);
        return;
      }
      if (separator == '\n') {
        reader.get();
        ++at;
        line_start = true;
        continue;
      }
    }
    if (reader.bytes_consumed() != at) column_mismatch("other position", at);
    if (at == text.size()) return;
    column_start = at;
    double want = 0;
    std::size_t end = at;
    bool want_ok = separator != '\0' && reference_word(text, end, want);
    if (!want_ok) end = reference(text, at, want_ok, want);
    double value = 0;
    const bool ok = reader.extract_column(value, separator);
    const std::string column = text.substr(at, end - at);
    if (ok != want_ok) mismatch(ok ? "column accepted" : "column refused", column, value, want);
    if (!ok) return;
    if (!same_real(value, want)) mismatch("wrong column value", column, value, want);
    if (reader.bytes_consumed() != end) column_mismatch("other end of a column", end);
    at = end;
  }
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
  fuzz::run_input([&] { check_columns(text); });
  // The test of note lines: any line, any column count, must give an answer.
  fuzz::run_input([&] {
    const std::size_t line_end = text.find('\n');
    const std::string_view first = std::string_view(text).substr(0, line_end);
    reads_as_data(first, size > 0 ? data[0] % 8 : 3);
  });
  return 0;
}
