// The reader's buffer over its byte source, line primitives and reports, and its typed reads:
// words, characters, quoted texts, numbers and line texts.
#include "text/text_reader.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "text/memory_source.h"
#include "util/failure.h"

namespace quorix {

namespace {

// A quarter MiB: large reads from the file, few calls into the system.
constexpr std::size_t buffer_size = 1 << 18;


}  // namespace

TextReader::TextReader() : buffer_(new char[buffer_size]), capacity_(buffer_size) {}

TextReader::~TextReader() { release(); }

void TextReader::open(std::unique_ptr<ByteSource> source) {
  release();
  source_ = std::move(source);
}

void TextReader::open(const DataSource& source) {
  release();
  source_ = source.open();
}

void TextReader::open(const std::string& name) { open(DataSource::resolve(name)); }

void TextReader::open_text(std::string text) {
  open(std::make_unique<MemorySource>(std::move(text)));
}

void TextReader::release() {
  if (source_ != nullptr) source_->close();
  source_.reset();
  pos_ = end_ = 0;
  delivered_ = 0;
  eof_ = fail_ = source_done_ = false;
  line_number = 1;
}

void TextReader::close() {
  // The reader is closed before the source's report is raised.
  const std::unique_ptr<ByteSource> source = std::move(source_);
  release();
  if (source != nullptr) source->finish();
}

bool TextReader::refill() {
  if (pos_ < end_) return true;
  pos_ = end_ = 0;
  if (ensure(1) > 0) return true;
  eof_ = true;
  return false;
}

std::size_t TextReader::ensure(std::size_t count) {
  if (end_ - pos_ >= count || source_done_) return end_ - pos_;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (end_ < count && end_ < capacity_) {
    // One call into the source per buffer: a source that ends badly (gzip of a damaged file)
    // raises its report from here.
    const long got = source_ != nullptr ? source_->read(buffer_.get() + end_, capacity_ - end_) : 0;
    if (got < 0) report_read_error();  // the device failed under us
    if (got == 0) {
      source_done_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(got);
    delivered_ += static_cast<std::uint64_t>(got);
  }
  return end_ - pos_;
}

void TextReader::skip_whitespace_run() {
  for (;;) {
    while (pos_ < end_) {
      const char c = buffer_[pos_];
      if (!is_space(static_cast<unsigned char>(c))) return;
      if (c == '\n') ++line_number;
      ++pos_;
    }
    if (!refill()) return;
  }
}

bool TextReader::at_line_end_after_blanks() {
  for (;;) {
    const int c = peek();
    if (c == '\n') return true;
    if (c < 0 || !is_space(c)) return false;
    ++pos_;
  }
}

bool TextReader::at_file_end() {
  skip_whitespace();
  return peek() < 0;
}

void TextReader::ignore_line() {
  // At the end of the data there is no line to discard: the reader fails, and the next attempt
  // is reported by the callers that check.
  if (pos_ == end_ && !refill()) {
    fail_ = true;
    return;
  }
  // However long the line, the memory is the buffer's: what is passed over is not kept.
  for (;;) {
    if (pos_ == end_ && !refill()) return;
    const void* found = std::memchr(buffer_.get() + pos_, '\n', end_ - pos_);
    if (found != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get()) + 1;
      return;
    }
    pos_ = end_;
  }
}

void TextReader::skip_rest_of_line() {
  if (fail_) report_read_error();
  ignore_line();
  ++line_number;
}

void TextReader::end_line() {
  if (fail_) report_read_error();
  if (!at_line_end()) {
    const int c = get();
    if (c >= 0 && !is_comment_char(c))
      report_at_line("Extra parameter given (del it or comment it)");
  }
  ignore_line();
  ++line_number;
}

void TextReader::skip_comment_lines() {
  for (;;) {
    if (peek() < 0) return;
    skip_whitespace();
    const int c = peek();
    if (c < 0 || !is_comment_char(c)) return;
    ignore_line();
    ++line_number;
  }
}

void TextReader::report_read_error() {
  quorix::fail("There is an ERROR on line " + std::to_string(line_number) + " !\n");
}

void TextReader::report_at_line(std::string_view message, std::string_view detail) {
  quorix::fail(std::string(message) + " [ line " + std::to_string(line_number) + " ]\n" +
               std::string(detail));
}

void TextReader::report_required(std::string_view what) {
  quorix::fail(std::string(what) + " required on line " + std::to_string(line_number) + " !\n");
}

void TextReader::report_wrong(std::string_view what, std::string_view detail) {
  quorix::fail("Wrong " + std::string(what) + " on line " + std::to_string(line_number) + "\n" +
               std::string(detail));
}

// Typed reads.

namespace {


// A number longer than this is not a number anybody wrote: it is consumed and refused.
constexpr std::size_t longest_number = 1 << 20;

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The value of a real's text that the grammar accepted. False when it is out of range (the value
// is then the largest real of its sign, as formatted extraction gives it).
bool convert_real(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc()) return true;
  // Out of range: overflow fails; underflow gives the tiny or zero value strtod gives.
  const std::string copy(first, last);
  errno = 0;
  value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(value)) {
    value = std::copysign(std::numeric_limits<double>::max(), value);
    return false;
  }
  return true;
}

// The value of an integer's text; false when it does not fit 32 bits (the value is then the
// nearest end of the range, as formatted extraction gives it).
bool convert_integer(std::string_view text, long long& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const bool negative = *first == '-';
  if (*first == '+' || *first == '-') ++first;
  unsigned long long magnitude = 0;
  const auto result = std::from_chars(first, last, magnitude);
  const unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
  if (result.ec != std::errc() || magnitude > limit) {
    value = negative ? INT_MIN : INT_MAX;
    return false;
  }
  value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}

// Powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int largest_exact_power = 22;
static_assert(std::size(exact_powers_of_ten) == largest_exact_power + 1);

}  // namespace

// The quick path of real extraction, for the text an instrument writes: the whole number lies in
// the buffer, followed by some other character, and a single exact operation gives its value. A
// mantissa of at most 2^53 times or divided by a power of ten that a double holds exactly rounds
// once, correctly, so the value equals the one from_chars gives. Anything else (a number at the
// end of the buffer, a long mantissa, a large exponent, a text that is no number) is left to the
// general path below, and nothing has been consumed.
bool TextReader::extract_real_quickly(double& value) {
  const char* const first = buffer_.get() + pos_;
  const char* const last = buffer_.get() + end_;
  const auto digit_at = [last](const char* q) {
    return q < last && static_cast<unsigned char>(*q - '0') < 10;
  };
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '+' || *p == '-')) ++p;

  // Digits before and after the point make one integer, exact while there are at most 19 of them
  // (beyond, it wraps harmlessly and is not used).
  std::uint64_t mantissa = 0;
  const char* const integer_start = p;
  for (; digit_at(p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  std::size_t digits = static_cast<std::size_t>(p - integer_start);
  long power = 0;
  if (p < last && *p == '.') {
    const char* const fraction_start = ++p;
    for (; digit_at(p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    power = -(p - fraction_start);
    digits += static_cast<std::size_t>(p - fraction_start);
  }
  if (digits == 0 || digits > 19 || mantissa > (std::uint64_t{1} << 53)) return false;
  if (p < last && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool exponent_negative = p < last && *p == '-';
    if (p < last && (*p == '+' || *p == '-')) ++p;
    const char* const exponent_start = p;
    long exponent = 0;
    for (; digit_at(p) && p - exponent_start < 4; ++p) exponent = exponent * 10 + (*p - '0');
    if (p == exponent_start || digit_at(p)) return false;  // no digits, or too many for here
    power += exponent_negative ? -exponent : exponent;
  }
  if (p == last) return false;  // the text might go on in data not yet read

  double result = static_cast<double>(mantissa);
  if (power > 0 && mantissa != 0) {
    if (power > largest_exact_power) return false;
    result *= exact_powers_of_ten[power];
  } else if (power < 0 && mantissa != 0) {
    if (power < -largest_exact_power) return false;
    result /= exact_powers_of_ten[-power];
  }
  value = negative ? -result : result;
  pos_ = static_cast<std::size_t>(p - buffer_.get());
  return true;
}

bool TextReader::extract_number(bool integer, double& real, long long& whole) {
  failed_text_.clear();
  std::string spill;  // the head of a number longer than the buffer
  std::size_t i = 0;  // characters of the number from pos_
  bool met_end = false;
  const auto at = [&](std::size_t index) -> int {
    if (pos_ + index >= end_ && ensure(index + 1) <= index) {
      met_end = true;
      return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_ + index]);
  };
  // Keeps at least two characters of look-ahead free: a number that fills the buffer has its
  // head set aside (up to a limit; a longer one is refused anyway).
  const auto make_room = [&] {
    if (i + 2 < capacity_) return;
    if (spill.size() < longest_number) spill.append(buffer_.get() + pos_, i);
    pos_ += i;
    i = 0;
  };

  // number = [sign] digits [ "." digits ] [ ("e" | "E") [sign] digits ]; for integers only
  // [sign] digits. The extraction takes the longest run that can continue a number, then
  // converts it; a run that is no complete number fails, and stays consumed.
  int c = at(i);
  if (c == '+' || c == '-') c = at(++i);
  bool mantissa = false, point = false, exponent = false, exponent_digits = false;
  for (;;) {
    make_room();
    if (is_digit(c)) {
      (exponent ? exponent_digits : mantissa) = true;
    } else if (integer) {
      break;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
      exponent = true;
      c = at(i + 1);
      if (c == '+' || c == '-') ++i;
    } else {
      break;
    }
    ++i;
    make_room();
    c = at(i);
  }
  if (met_end) eof_ = true;

  std::string_view text(buffer_.get() + pos_, i);
  if (!spill.empty()) {
    spill.append(text);
    text = spill;
  }
  pos_ += i;
  bool ok = mantissa && (!exponent || exponent_digits) && text.size() < longest_number;
  if (ok) {
    ok = integer ? convert_integer(text, whole) : convert_real(text, real);
  } else {
    whole = 0;
    real = 0;
  }
  if (!ok) {
    failed_text_.assign(text.substr(0, std::min<std::size_t>(text.size(), default_word_keep)));
    fail_ = true;
  }
  return ok;
}

std::string TextReader::offending_word() {
  // The rest of the word is taken only as far as the report shows it: the program ends after
  // the report, and a source without white space (a device of zeros) would never end the word.
  std::string word = failed_text_;
  while (word.size() < default_word_keep) {
    const int c = peek();
    if (c < 0 || is_space(c)) break;
    word.push_back(static_cast<char>(c));
    ++pos_;
  }
  return word;
}

void TextReader::report_not_number(const char* kind) {
  quorix::fail("ERROR on line " + std::to_string(line_number) + ": found string \"" + offending_word() +
       "\" instead of " + kind + " number\n");
}

template <typename T>
T TextReader::read_number(bool integer, bool words) {
  skip_whitespace();
  if (eof_) report_read_error();
  for (;;) {
    double real = 0;
    long long whole = 0;
    if constexpr (std::is_same_v<T, double>) {
      if (words && extract_real_word(real)) return real;
    }
    if (extract_number(integer, real, whole)) {
      if constexpr (std::is_same_v<T, double>)
        return real;
      else
        return static_cast<T>(whole);
    }
    if (eof_) report_read_error();
    fail_ = false;
    if (!is_comment_char(peek())) report_not_number(integer ? "integer" : "real");
    ignore_line();
    ++line_number;
    skip_whitespace();
  }
}

int TextReader::read_int() { return read_number<int>(true); }

long TextReader::read_long() { return read_number<long>(true); }

template double TextReader::read_number<double>(bool integer, bool words);

// Data columns.

namespace {

// Whether `c` may follow a word of a data column: a blank, a separator or a comment.
bool ends_column_word(int c) { return is_space(c) || c == ',' || c == ';' || is_comment_char(c); }

}  // namespace

char TextReader::column_separator_after_buffer(bool blanks) {
  for (;;) {
    const int c = peek();
    if (c == '\n') return '\n';
    if (c < 0) return ' ';
    if (!is_space(c)) {
      if (c == ',' || c == ';') return past_separator_char();
      return blanks ? ' ' : '\0';
    }
    blanks = true;
    ++pos_;
  }
}

char TextReader::past_separator_char() {
  const char separator = buffer_[pos_++];
  return at_line_end() ? '\n' : separator;
}

bool TextReader::read_first_column_slowly(double& value) {
  for (;;) {
    skip_whitespace();
    const int c = peek();
    if (c < 0) return false;
    if (!is_comment_char(c)) break;
    ignore_line();
    ++line_number;
  }
  value = read_number<double>(false, true);
  return true;
}

bool TextReader::extract_column_slowly(double& value, char separator) {
  if (separator != '\0' && extract_real_word(value)) return true;
  long long unused = 0;
  return extract_number(false, value, unused);
}

// word = [sign] ("nan" | "infinity" | "inf"), in any letter case, followed by a blank, a
// separator, a comment or the end of the data. A word that merely begins so ("nanny", "info",
// "inf5") is none.
bool TextReader::extract_real_word(double& value) {
  constexpr std::size_t longest = 10;  // a sign, "infinity" and the character after it
  const std::size_t available = ensure(longest);
  const char* const first = buffer_.get() + pos_;
  const char* const last = first + available;
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '+' || *p == '-')) ++p;
  const auto word_at = [&](std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if ((p[i] | 0x20) != word[i]) return false;  // the word's letters are lower case
    return true;
  };
  double result;
  std::size_t length;
  if (word_at("infinity")) {
    result = std::numeric_limits<double>::infinity();
    length = 8;
  } else if (word_at("inf")) {
    result = std::numeric_limits<double>::infinity();
    length = 3;
  } else if (word_at("nan")) {
    result = std::numeric_limits<double>::quiet_NaN();
    length = 3;
  } else {
    return false;
  }
  p += length;
  if (p < last && !ends_column_word(static_cast<unsigned char>(*p))) return false;
  value = negative ? -result : result;
  pos_ += static_cast<std::size_t>(p - first);
  return true;
}

std::string TextReader::glued_column_word() {
  // Back over the number: digits, points, exponent letters and the signs of exponents, then the
  // number's own sign, which begins it (before it may stand the number it is glued to).
  const char* const text = buffer_.get();
  std::size_t start = pos_;
  while (start > 0) {
    const char c = text[start - 1];
    if (is_digit(c) || c == '.' || c == 'e' || c == 'E') {
      --start;
    } else if (c == '+' || c == '-') {
      --start;
      if (start == 0 || (text[start - 1] != 'e' && text[start - 1] != 'E')) break;
    } else {
      break;
    }
  }
  failed_text_.assign(text + start, pos_ - start);
  return failed_column_word();
}

std::string TextReader::failed_column_word() {
  // One character beyond what is kept tells whether the word was cut; no more is taken (a source
  // without white space would never end the word).
  std::string word = failed_text_.substr(0, column_word_keep + 1);
  while (word.size() <= column_word_keep) {
    const int c = peek();
    if (c < 0 || is_space(c)) break;
    if (c == ',' || c == ';') {
      if (word.empty()) {  // an empty column: the separator is what stands there
        word.push_back(static_cast<char>(c));
        ++pos_;
      }
      break;
    }
    word.push_back(static_cast<char>(c));
    ++pos_;
  }
  if (word.size() > column_word_keep) {
    word.resize(column_word_keep);
    word += "...";
  }
  return word;
}

void TextReader::read_word(std::string& word, std::size_t keep) {
  if (eof_) report_read_error();
  for (;;) {
    skip_whitespace();
    if (peek() < 0) report_read_error();
    word.clear();
    do {
      std::size_t run = pos_;
      while (run < end_ && !is_space(static_cast<unsigned char>(buffer_[run]))) ++run;
      if (word.size() < keep)
        word.append(buffer_.get() + pos_, std::min(run - pos_, keep - word.size()));
      const bool word_ended = run < end_;
      pos_ = run;
      if (word_ended) break;
    } while (refill());
    if (!is_comment_char(static_cast<unsigned char>(word[0]))) return;
    ignore_line();
    ++line_number;
  }
}

char TextReader::read_char() {
  if (eof_) report_read_error();
  for (;;) {
    skip_whitespace();
    const int c = get();
    if (c < 0) report_read_error();
    if (!is_comment_char(c)) return static_cast<char>(c);
    ignore_line();
    ++line_number;
  }
}

int TextReader::read_string(std::string& text, int capacity) {
  const std::size_t limit = capacity > 1 ? static_cast<std::size_t>(capacity - 1) : 0;
  const char first = read_char();
  if (first != '"') {
    unget();
    read_word(text, limit);
    return 0;
  }
  text.clear();
  if (limit == 0) return 1;
  for (;;) {
    const int c = get();
    if (c < 0 || c == '\n') return 2;
    if (c == '"') {
      // Only a backslash right before a quote is special: the quote takes its place.
      if (text.empty() || text.back() != '\\') return 0;
      text.back() = '"';
      continue;
    }
    text.push_back(static_cast<char>(c));
    if (text.size() >= limit) return 1;
  }
}

std::string TextReader::read_rest_of_line(std::size_t keep) {
  std::string text;
  bool cut = false;
  for (;;) {
    const int c = peek();
    if (c < 0 || c == '\n') break;
    if (text.size() < keep)
      text.push_back(static_cast<char>(c));
    else
      cut = true;
    ++pos_;
  }
  if (!cut && !text.empty() && text.back() == '\r') text.pop_back();
  end_line();
  return text;
}

std::string TextReader::read_line_start(std::size_t keep) {
  std::string text;
  while (text.size() < keep) {
    const int c = peek();
    if (c < 0 || c == '\n') break;
    text.push_back(static_cast<char>(c));
    ++pos_;
  }
  if (text.empty() && eof_) fail_ = true;
  if (!text.empty() && text.back() == '\r' && peek() == '\n') text.pop_back();
  return text;
}

}  // namespace quorix
