// The line-counted text reader through which the setup file and the data file are read: a buffer
// over a byte source (file, standard input, a command, gzip, memory), line and comment
// primitives, typed reads, and the failures that name the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/byte_source.h"
#include "text/data_source.h"

namespace quorix {

/// Whether `c` is white space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// Whether `c` starts a comment.
constexpr bool is_comment_char(int c) { return c == '#' || c == '!' || c == '%'; }

/// The reader. It keeps flags like a stream's: `eof` once a read met the end of the data, `fail`
/// once an extraction failed or a line was skipped past the end.
class TextReader {
 public:
  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  /// Number of the line on which the next unread character lies; 1 after opening. 64 bits, so
  /// that no file is long enough to make it overflow.
  std::int64_t line_number = 1;

  // --- Sources ---

  /// Reads from `source` from now on (after closing the source before it, judging nothing).
  void open(std::unique_ptr<ByteSource> source);
  /// Opens `source` and reads from it. Throws a `Failure` when it cannot be opened.
  void open(const DataSource& source);
  /// Resolves the name (see `DataSource::resolve`: "-" standard input, "<command" the output of
  /// a command, a name ending in ".gz" through gzip, otherwise a file), then opens it.
  void open(const std::string& name);
  /// Reads a text in memory (tests and fuzzing).
  void open_text(std::string text);
  /// Closes the source; a command or gzip behind it is waited for, and one that failed is
  /// reported (a `Failure`, see `ByteSource::finish`) even when the reading stopped before the
  /// end of the data. Going out of scope, or opening another source, closes without reports.
  void close();
  /// Whether a source is attached.
  bool is_open() const { return source_ != nullptr; }
  /// Whether the source is standard input ("-").
  bool reads_standard_input() const {
    return source_ != nullptr && source_->reads_standard_input();
  }
  /// Bytes taken from the source and consumed since it was opened.
  std::uint64_t bytes_consumed() const { return delivered_ - (end_ - pos_); }

  // --- State ---

  bool eof() const { return eof_; }
  bool fail() const { return fail_; }

  // --- Characters ---

  /// The next character without consuming it; -1 (and the end flag) at the end of the data.
  int peek() {
    if (pos_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  /// The next character, consumed; -1 (and the end flag) at the end of the data.
  int get() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
  }
  /// Steps back over the character just taken with `get`.
  void unget() { --pos_; }

  // --- Lines and comments ---

  /// Consumes white space including line ends, counting them. Stops quietly at the end.
  void skip_whitespace() {
    if (pos_ == end_ || is_space(static_cast<unsigned char>(buffer_[pos_]))) skip_whitespace_run();
  }
  /// Consumes blanks of this line; true when a line end follows (it stays unread).
  bool at_line_end() {
    for (; pos_ < end_; ++pos_) {  // the blanks in the buffer, then the answer
      const char c = buffer_[pos_];
      if (c == '\n') return true;
      if (!is_space(static_cast<unsigned char>(c))) return false;
    }
    return at_line_end_after_blanks();
  }
  /// `skip_whitespace`, then whether the end of the data has been reached.
  bool at_file_end();
  /// Discards the rest of the line, however long, up to and including the line end, and counts
  /// it. Reports a read error when the reader has already failed.
  void skip_line() {
    if (!fail_ && pos_ < end_ && buffer_[pos_] == '\n') {  // nothing left on the line
      ++pos_;
      ++line_number;
      return;
    }
    skip_rest_of_line();
  }
  /// Requires that only blanks or a comment remain on the line, then as `skip_line`.
  void end_line();
  /// Skips white space, blank lines and whole comment lines.
  void skip_comment_lines();

  // --- Reports (each throws a `Failure` with exit code 1) ---

  /// "There is an ERROR on line N !"
  [[noreturn]] void report_read_error();
  /// The message with " [ line N ]", then `detail` (a line of its own, or nothing).
  [[noreturn]] void report_at_line(std::string_view message, std::string_view detail = {});
  /// "<what> required on line N !"
  [[noreturn]] void report_required(std::string_view what);
  /// "Wrong <what> on line N", then `detail` (a line of its own, or nothing).
  [[noreturn]] void report_wrong(std::string_view what, std::string_view detail = {});

  // --- Typed reads ---

  /// The next word, passing over white space and comments. At most `keep` characters of a longer
  /// word are stored; the whole word is consumed.
  void read_word(std::string& word, std::size_t keep = default_word_keep);
  /// The next character that is neither white space nor part of a comment.
  char read_char();
  /// A word, or a text in double quotes that may hold blanks. 0: complete; 1: cut at
  /// `capacity` - 1 characters; 2: the closing quote is missing. A longer word keeps
  /// `capacity` - 1 characters and drops the rest.
  int read_string(std::string& text, int capacity);
  /// An integer; reports anything else.
  int read_int();
  /// A long integer; reports anything else.
  long read_long();
  /// A real; reports anything else.
  double read_double() {
    skip_whitespace();
    double value = 0;
    if (!eof_ && extract_real_quickly(value)) return value;
    return read_number<double>(false);
  }
  /// The plain formatted extraction of a real: skips white space, knows no comments. False (with
  /// the fail flag) when no real could be read.
  bool extract_double(double& value) {
    skip_whitespace();
    long long unused = 0;
    return extract_real_quickly(value) || extract_number(false, value, unused);
  }

  // --- Data columns ---
  //
  // The columns of a data line are separated by blanks, or by commas or semicolons (with blanks
  // around them if wanted), and a column may hold the word nan (a missing value) or inf (an
  // infinity). Only data lines read so: in setup files and option values a comma stays part of
  // its word and nan is no number.

  /// Consumes what separates the column just read from the next one on a data line: blanks, and
  /// at most one comma or semicolon among them. Returns the comma or the semicolon, ' ' for
  /// blanks alone (and at the end of the data), '\0' when nothing separates the two (a sign may
  /// begin a number right after another), or '\n' when the line ends before another column (the
  /// line end stays unread).
  char column_separator() {
    const std::size_t start = pos_;
    for (; pos_ < end_; ++pos_) {  // the blanks in the buffer, then the answer
      const char c = buffer_[pos_];
      if (c == '\n') return '\n';
      if (!is_space(static_cast<unsigned char>(c))) {
        if (c == ',' || c == ';') return past_separator_char();
        return pos_ == start ? '\0' : ' ';
      }
    }
    return column_separator_after_buffer(pos_ != start);
  }
  /// The value of a column that `column_separator` (which gave `separator`) led to: a real, or
  /// one of the words nan, inf and infinity in any letter case and with an optional sign, ending
  /// at a blank, a separator, a comment or the end of the data. A word needs a separator before
  /// it: glued to a number it is refused. False (with the fail flag) when the column holds
  /// neither; what was taken stays consumed, as with `extract_double`.
  bool extract_column(double& value, char separator) {
    return extract_real_quickly(value) || extract_column_slowly(value, separator);
  }
  /// The first column of a data line: `read_double`, also taking the words of `extract_column`.
  /// Comment lines before it are passed over; false (with the end flag) when only comment lines
  /// and white space remain: the data end there.
  bool read_first_column(double& value) {
    skip_whitespace();
    if (!eof_ && extract_real_quickly(value)) return true;
    return read_first_column_slowly(value);
  }
  /// After a failed `extract_column`: the word that stood in the column, consumed. It runs to a
  /// blank, a comma or a semicolon (a lone comma or semicolon when the column is empty), at most
  /// `column_word_keep` characters of it kept, "..." marking a cut; empty at the end of the data.
  std::string failed_column_word();
  /// After a column whose number something glues to, neither a blank, a separator, a comment nor
  /// the sign of a next number ("0x1p3", "12:30", "1.5.2"): the whole word that stood in the
  /// column, from the number's first character on, consumed and cut as by `failed_column_word`.
  /// The number's text is still in the buffer: what follows a number read is there too (or the
  /// data have ended), and no refill has come between.
  std::string glued_column_word();

  /// Characters of a failed column's word that a report shows.
  static constexpr std::size_t column_word_keep = 60;

  /// The rest of the line as it stands (at most `keep` characters are kept, one carriage return
  /// before the line end is dropped), then `end_line`.
  std::string read_rest_of_line(std::size_t keep);
  /// At most `keep` characters of the current line, as they stand; the line end and what was not
  /// taken stay unread. At the end of the data nothing is read and the reader fails.
  std::string read_line_start(std::size_t keep);

  /// What the buffer holds next, refilled first when it is empty, as consumed; empty at the end
  /// of the data. For copying the data as they are: lines are not counted.
  std::string_view take_buffered() {
    if (pos_ == end_ && !refill()) return {};
    const std::string_view text(buffer_.get() + pos_, end_ - pos_);
    pos_ = end_;
    return text;
  }

  /// The text ahead, at least `count` characters of it when the data hold that many (and the
  /// buffer can), without reading it: what follows reads it as if nothing had looked.
  std::string_view peek_text(std::size_t count) {
    const std::size_t available = ensure(count);
    return {buffer_.get() + pos_, available};
  }

  /// Words longer than this are cut when stored.
  static constexpr std::size_t default_word_keep = 65536;

 private:
  /// `skip_whitespace` once white space (or the end of the buffer) is next.
  void skip_whitespace_run();
  /// `at_line_end` once the end of the buffer is next.
  bool at_line_end_after_blanks();
  /// `column_separator` once the end of the buffer is next; `blanks` tells whether blanks have
  /// been consumed before it.
  char column_separator_after_buffer(bool blanks);
  /// `column_separator` at a comma or a semicolon: consumes it and the blanks after it.
  char past_separator_char();
  /// `read_first_column` beyond the quick path.
  bool read_first_column_slowly(double& value);
  /// `extract_column` beyond the quick path.
  bool extract_column_slowly(double& value, char separator);
  /// The words nan, inf and infinity (see `extract_column`); false, with nothing consumed, when
  /// none stands at the reading position.
  bool extract_real_word(double& value);
  /// `skip_line` beyond its quick case.
  void skip_rest_of_line();
  /// Makes more characters available at pos_; false (and the end flag) at the end of the data.
  bool refill();
  /// Makes sure `count` characters are available from pos_ if the data has them (and the buffer
  /// can hold them), moving the unread characters to the front; returns how many are available.
  std::size_t ensure(std::size_t count);
  /// Discards the characters through the next line end, a buffer at a time.
  void ignore_line();
  /// Detaches the source, closing it without reports, and starts afresh.
  void release();
  /// Extracts a number per the formatted-extraction grammar; `integer` allows no point or
  /// exponent. On failure the text consumed is left in `failed_text_`.
  bool extract_number(bool integer, double& real, long long& whole);
  /// The quick path of real extraction: true with the value when the number's whole text is in
  /// the buffer and converts exactly; false, with nothing consumed, otherwise.
  bool extract_real_quickly(double& value);
  /// The failing word for an "instead of ... number" report.
  std::string offending_word();
  [[noreturn]] void report_not_number(const char* kind);
  /// Reads a number, passing over comment lines; `words` also takes the words of
  /// `extract_column`.
  template <typename T>
  T read_number(bool integer, bool words = false);

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::unique_ptr<ByteSource> source_;  ///< Null while none is attached.
  bool source_done_ = false;            ///< The source has delivered its last byte.
  std::uint64_t delivered_ = 0;  ///< Bytes the source has delivered into the buffer.
  bool eof_ = false;          ///< A read met the end of the data.
  bool fail_ = false;
  std::string failed_text_;
};

}  // namespace quorix
