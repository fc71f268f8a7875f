// What the libFuzzer harnesses share: the silenced console, the in-memory document and its check.
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <streambuf>
#include <utility>

#include "app/run.h"
#include "render/document_writer.h"

namespace quorix::fuzz {
namespace {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

NullBuffer null_buffer;

[[noreturn]] void finding(const char* what, const std::string& document) {
  const std::size_t tail = document.size() > 600 ? document.size() - 600 : 0;
  std::fprintf(stderr, "document check failed: %s\n--- document tail ---\n", what);
  std::fwrite(document.data() + tail, 1, document.size() - tail, stderr);
  // With QUORIX_FUZZ_TRACE the whole document is kept for a look.
  std::FILE* file =
      std::getenv("QUORIX_FUZZ_TRACE") ? std::fopen("fuzz-document.ps", "wb") : nullptr;
  if (file != nullptr) {
    std::fwrite(document.data(), 1, document.size(), file);
    std::fclose(file);
  }
  std::abort();
}

bool is_ps_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

bool is_ps_delimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

bool is_ascii85(char c) { return (c >= '!' && c <= 'u') || c == 'z'; }

// Data read by a filter on the current file follow the operator that reads them, from the next
// line on: one ASCII85 section, closed by "~>" (blanks may stand between the two), or, for a
// picture written in pieces, as many sections as there are pieces, each ending its line. Returns
// where the program text starts again.
std::size_t skip_ascii85_data(const std::string& document, std::size_t i, bool pieces) {
  const std::size_t size = document.size();
  while (i < size && document[i] != '\n') ++i;
  for (bool first = true;; first = false) {
    std::size_t j = i;
    while (j < size && is_ps_space(document[j])) ++j;
    if (!first) {
      // Another piece is a line of data alone; the program's next line has blanks in it.
      std::size_t end = j;
      while (end < size && document[end] != '\n' && document[end] != '\r') ++end;
      const std::string_view line(document.data() + j, end - j);
      if (line.empty() || line.find_first_of(" \t") != std::string_view::npos) return i;
    }
    for (;;) {
      if (j >= size) finding("image data are not closed by ~>", document);
      const char c = document[j];
      if (c == '~') {
        ++j;
        while (j < size && is_ps_space(document[j])) ++j;
        if (j >= size || document[j] != '>') finding("a '~' in image data without its '>'", document);
        ++j;
        break;
      }
      if (!is_ascii85(c) && !is_ps_space(c)) finding("a character outside ASCII85 in image data", document);
      ++j;
    }
    i = j;
    if (!pieces) return i;
  }
}

}  // namespace

const char* const sample_data =
    "sample note one\n"
    "sample note two\n"
    "0 0 1 4 -2\n2.5 0 3 3 -1\n5 0 5 2 0\n7.5 0 7 1 1\n10 0 9 0 2\n"
    "\n"
    "0 3 2 4 -2\n2.5 3 4 3 -1\n5 3 6 2 0\n7.5 3 8 1 1\n10 3 10 0 2\n"
    "\n"
    "0 6 0 4 -2\n2.5 6.5 2 3 -1\n5 6 4 2 0\n7.5 6.5 6 1 1\n10 6 8 0 2\n"
    "\n"
    "0 10 10 4 -2\n2.5 10 8 3 -1\n5 10 6 2 0\n7.5 10 4 1 1\n10 10 2 0 2\n";

void initialize() {
  // QUORIX_FUZZ_TRACE keeps the reports and tells how each input ended, for replaying a case.
  if (std::getenv("QUORIX_FUZZ_TRACE") == nullptr) {
    std::cout.rdbuf(&null_buffer);
    std::cerr.rdbuf(&null_buffer);
  }
  // Without a controlling terminal the map's key poll finds no console and never waits for a key.
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    ::ioctl(tty, TIOCNOTTY);
    ::close(tty);
  }
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    words.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return words;
    start = end + 1;
  }
}

std::string draw_document(Config config, std::string data) {
  // The data come from memory and the document goes into memory: whatever names the input gave
  // are set aside. The data keep a name of their own for the run's report.
  config.data.input_file = "data";
  config.output.file.reset();
  config.run.wait_before_close = false;
  auto document = std::make_shared<std::string>();
  bool written = false;
  {
    // With a settled configuration the run reads neither a setup file nor its command line.
    SilentReporter reporter;
    Run run(std::move(config), DataSource::in_memory(std::move(data), "data"), reporter);
    run.send_document_to(std::make_unique<StringSink>(document));
    written = run.execute();
  }
  // A document in memory cannot refuse a write.
  if (!written) finding("the run reports a failed write", *document);
  return std::move(*document);
}

void require_complete_document(const std::string& document) {
  if (!document.ends_with("grestore end\nshowpage\n%eof\n")) finding("no page end", document);
  // A lexical pass in the manner of a PostScript scanner: every string closes, no ")" stands
  // outside a string, procedures balance, and no number came out as inf or nan.
  int braces = 0;
  // Set by "currentfile /ASCII85Decode": the operator that reads those data comes next.
  bool data_follow = false;
  std::string_view last_token;
  const std::size_t size = document.size();
  for (std::size_t i = 0; i < size;) {
    const char c = document[i];
    if (is_ps_space(c)) {
      ++i;
    } else if (c == '%') {
      while (i < size && document[i] != '\n' && document[i] != '\r') ++i;
    } else if (c == '(') {
      int depth = 1;
      for (++i; depth > 0; ++i) {
        if (i >= size) finding("a string is not closed", document);
        if (document[i] == '\\')
          ++i;
        else if (document[i] == '(')
          ++depth;
        else if (document[i] == ')')
          --depth;
      }
    } else if (c == ')') {
      finding("a ')' outside a string", document);
    } else if (c == '{') {
      ++braces;
      ++i;
    } else if (c == '}') {
      if (--braces < 0) finding("a '}' without its '{'", document);
      ++i;
    } else if (is_ps_delimiter(c)) {
      ++i;
    } else {
      const std::size_t start = i;
      while (i < size && !is_ps_space(document[i]) && !is_ps_delimiter(document[i])) ++i;
      const std::string_view token(document.data() + start, i - start);
      if (token == "ASCII85Decode" && last_token == "currentfile") data_follow = true;
      if (data_follow && braces == 0 &&
          (token == "image" || token == "imagemask" || token == "exec")) {
        data_follow = false;
        i = skip_ascii85_data(document, i, token == "exec");
      }
      last_token = token;
      if (token == "inf" || token == "-inf" || token == "nan" || token == "-nan")
        finding("a number that is not finite", document);
      // A PostScript interpreter keeps reals in single precision and refuses a larger number.
      const char first = token.front();
      if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
        const std::string number(token);
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (end == number.c_str() + number.size() && !(std::fabs(value) <= FLT_MAX))
          finding("a number beyond the reals of PostScript", document);
      }
    }
  }
  if (braces != 0) finding("unbalanced procedure braces", document);
}

}  // namespace quorix::fuzz
