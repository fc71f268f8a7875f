// The document writer: a large buffer in front of a file, standard output, a pipe into a command
// or gzip, with the number formats of the document and the count of failed writes.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/output_file.h"
#include "util/number_format.h"
#include "util/reporter.h"

namespace quorix {

/// Where the bytes of the document finally go. Tests replace it with a string.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Appends bytes; false when the destination refused them.
  virtual bool write(const char* data, std::size_t size) = 0;
  /// Ends the destination (and waits for a command behind it); false when that failed.
  virtual bool close() = 0;
  /// The document is given up: `close` ends the destination without finishing its work, and
  /// succeeds.
  virtual void abandon() {}
  /// Why `close` failed, when the destination knows better than a failed write; empty otherwise.
  virtual std::string failure_report() const { return {}; }
};

/// A destination in memory: the document is appended to a string shared with the caller (tests
/// and fuzzing read it there).
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::shared_ptr<std::string> text) : text_(std::move(text)) {}
  bool write(const char* data, std::size_t size) override {
    text_->append(data, size);
    return true;
  }
  bool close() override { return true; }

 private:
  std::shared_ptr<std::string> text_;
};

/// How the destination was chosen from the output name.
enum class OutputKind { file, standard, pipe, gzip, converted };

struct ConversionPage;

/// The answer of `check_output`.
enum class OutputState { ok, problem, give_up };

/// The form of the document written to a named file: PostScript, or what is made of it (the
/// vector forms PDF, EPS and SVG, the pictures PNG, JPEG and TIFF).
enum class OutputForm { postscript, pdf, png, eps, svg, jpeg, tiff };

/// The writer. Reals are written in the current notation: general (as "%.*g") or fixed (as
/// "%.*f"), with the current precision; it starts in general notation with precision 6. It owns
/// its destination: going out of scope it flushes and closes it (a command behind it is waited
/// for).
class DocumentWriter {
 public:
  /// `reporter` hears of write problems; it must outlive the writer.
  explicit DocumentWriter(Reporter& reporter);
  ~DocumentWriter();
  DocumentWriter(const DocumentWriter&) = delete;
  DocumentWriter& operator=(const DocumentWriter&) = delete;

  /// Opens the file of the destination named `name` before any data are read, so that a file
  /// that cannot be written ends the run first: a file is written beside its target and replaces
  /// it only at `commit`; where no new file can replace the target, the target itself is written
  /// (in place, which is said on the error stream), and it keeps its old content until the
  /// document starts. Names of no file (standard output, a pipe) need nothing here. Throws a
  /// `Failure` when the file cannot be written, or when a symbolic link that leads to it is
  /// another user's in a shared folder.
  void prepare(const std::optional<std::string>& name);

  /// Opens the destination named `name`: absent or "-" standard output, "|command" a pipe into
  /// the command, a name ending in ".gz" a file written through gzip, one ending in ".pdf",
  /// ".png" or ".eps" a file that Ghostscript converts the document into (on `page`), else a
  /// file, made ready by `prepare` (called here when it was not). Throws a `Failure` when the
  /// destination cannot be opened.
  void open(const std::optional<std::string>& name, const ConversionPage& page);

  /// Sends the document into `sink` (used by `open`, and by tests).
  void attach(std::unique_ptr<ByteSink> sink, OutputKind kind);

  DocumentWriter& operator<<(std::string_view text) {
    if (text.size() > free_space()) return write_long_text(text);
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
  }
  DocumentWriter& operator<<(const char* text) { return *this << std::string_view(text); }
  DocumentWriter& operator<<(char c) {
    reserve(1);
    buffer_[used_++] = c;
    return *this;
  }
  DocumentWriter& operator<<(int value) { return integer(value); }
  DocumentWriter& operator<<(long value) { return integer(value); }
  DocumentWriter& operator<<(long long value) { return integer(value); }
  DocumentWriter& operator<<(unsigned value) { return integer(value); }
  DocumentWriter& operator<<(double value) {
    reserve(max_real_chars);
    char* start = buffer_.get() + used_;
    used_ = static_cast<std::size_t>(
        format_real(start, start + max_real_chars, value, fixed_, precision_) - buffer_.get());
    return *this;
  }

  /// Appends a decimal integer.
  DocumentWriter& integer(long long value) {
    reserve(max_integer_chars);
    char* start = buffer_.get() + used_;
    used_ = static_cast<std::size_t>(format_integer(start, start + max_integer_chars, value) -
                                     buffer_.get());
    return *this;
  }

  /// Room for `size` more characters at the end of the buffer (flushing first when needed); the
  /// text written there counts once `commit` is given its end. For lines of known longest length
  /// that are written piece by piece without a check per piece.
  char* claim(std::size_t size) {
    reserve(size);
    return buffer_.get() + used_;
  }
  /// Takes the text written from `claim`'s position up to `end`.
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

  /// Selects fixed (true) or general (false) notation for reals.
  void set_fixed(bool fixed) { fixed_ = fixed; }
  bool fixed() const { return fixed_; }
  void set_precision(int precision) { precision_ = precision; }
  int precision() const { return precision_; }

  /// Pushes the buffered text to the destination.
  void flush();

  /// True once any write to the destination failed; it stays failed.
  bool failed() const { return failed_; }

  /// The write-failure policy: ok while nothing failed; otherwise reports the problem, counts it
  /// and answers give_up from the tenth counted problem on.
  OutputState check_output();

  /// Flushes and ends the destination. False when anything written to it since it was opened
  /// failed, or when ending it failed; a report is written for a failure not reported before.
  bool close();

  /// After a successful `close`: a file written beside its target replaces the target. False,
  /// after a report, when that fails; a document that failed is removed instead (a target
  /// written in place is left empty). Without a commit the file written beside the target is
  /// removed when the writer goes out of scope, and a target written in place is emptied.
  bool commit();

  /// Whether the destination is open.
  bool is_open() const { return opened_; }
  /// How the destination was chosen.
  OutputKind kind() const { return kind_; }
  /// What the document is made into: PostScript, or what Ghostscript converts it into.
  OutputForm form() const { return form_; }

 private:
  static constexpr std::size_t buffer_size = 1 << 16;

  std::size_t free_space() const { return buffer_size - used_; }
  /// The descriptor of the file prepared for `name` (prepared now when it was not), which passes
  /// to the caller; the document starts, and a target written in place loses its old content.
  int take_file(const std::string& name);
  /// The document is given up: the file written beside the target is removed, a target written
  /// in place emptied once the document started.
  void discard_file();
  /// Forgets the prepared file, whose document is complete or given up.
  void release_file();
  void reserve(std::size_t size) {
    if (size > free_space()) flush();
  }
  DocumentWriter& write_long_text(std::string_view text);

  Reporter& reporter_;
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool fixed_ = false;
  int precision_ = 6;
  bool opened_ = false;
  OutputKind kind_ = OutputKind::standard;
  OutputForm form_ = OutputForm::postscript;
  int write_problems_ = 0;  ///< Failed writes counted by `check_output`; never reset.
  platform::OutputWay way_ = platform::OutputWay::direct;  ///< How the file is written.
  std::string prepared_name_;  ///< The name `prepare` opened a file for; empty when none.
  int prepared_fd_ = -1;       ///< That file, until `open` hands it to the destination.
  std::string temporary_;      ///< The file written beside the target; empty when none.
  std::string target_;         ///< The file it replaces, or the file written in place.
  /// Our own descriptor of a file written beside (to make it durable) or in place (to empty it).
  int file_fd_ = -1;
  bool started_in_place_ = false;  ///< A target written in place has lost its old content.
};

/// Text written into room that `DocumentWriter::claim` gave; the caller claims enough for all its pieces
/// and commits `out` at the end.
struct ClaimedText {
  char* out;

  ClaimedText& operator<<(std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    return *this;
  }
  ClaimedText& operator<<(const char* text) { return *this << std::string_view(text); }
  ClaimedText& operator<<(char c) {
    *out++ = c;
    return *this;
  }
  ClaimedText& operator<<(long long value) {
    out = format_integer(out, out + max_integer_chars, value);
    return *this;
  }
  ClaimedText& operator<<(int value) { return *this << static_cast<long long>(value); }
};

}  // namespace quorix
