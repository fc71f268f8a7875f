// The fast floor of the whole-program benchmark: every number of a data file read with
// std::from_chars and one integer per number written with std::to_chars, over large buffers and
// plain read and write calls. quorix, which does more per number, should come close to it.
//
//   charconv_floor FILE > /dev/null
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quorix {
namespace {

constexpr std::size_t in_size = 1 << 20;
constexpr std::size_t out_size = 1 << 16;

/// Output gathered in a large buffer and written in one call when it fills.
class Output {
 public:
  /// Room for one more number and its separator.
  char* room() {
    if (used_ + 32 > out_size) flush();
    return buffer_.get() + used_;
  }
  void advance(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  bool flush() {
    const bool ok = used_ == 0 || ::write(1, buffer_.get(), used_) == static_cast<ssize_t>(used_);
    used_ = 0;
    return ok;
  }

 private:
  std::unique_ptr<char[]> buffer_{new char[out_size]};
  std::size_t used_ = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

/// Converts the numbers of [p, end) that end before `end`, unless `last`, when the text ends
/// there. Returns where the unconverted rest begins.
const char* convert(const char* p, const char* end, bool last, Output& out, long& count) {
  for (;;) {
    while (p != end && is_blank(*p)) ++p;
    if (p == end) return p;
    if (*p == '\n') {
      char* o = out.room();
      *o++ = '\n';
      out.advance(o);
      ++p;
      continue;
    }
    // A number must be followed by something in this buffer, or it may go on in the next one.
    const char* stop = p;
    while (stop != end && !is_blank(*stop) && *stop != '\n') ++stop;
    if (stop == end && !last) return p;
    double value = 0;
    const auto result = std::from_chars(p + (*p == '+'), stop, value);
    if (result.ec != std::errc()) {  // not data: the rest of the line
      const void* line_end = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (line_end == nullptr) return last ? end : p;
      p = static_cast<const char*>(line_end);
      continue;
    }
    p = result.ptr;
    char* o = out.room();
    o = std::to_chars(o, o + 24, static_cast<int>(value * 1000.0)).ptr;
    *o++ = ' ';
    out.advance(o);
    ++count;
  }
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: charconv_floor FILE\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::fprintf(stderr, "charconv_floor: cannot read %s\n", argv[1]);
    return 1;
  }
  std::unique_ptr<char[]> buffer(new char[quorix::in_size]);
  quorix::Output out;
  std::size_t kept = 0;
  long count = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.get() + kept, quorix::in_size - kept);
    if (got < 0) return 1;
    const bool last = got == 0;
    const char* end = buffer.get() + kept + got;
    const char* rest = quorix::convert(buffer.get(), end, last, out, count);
    if (last) break;
    kept = static_cast<std::size_t>(end - rest);
    std::memmove(buffer.get(), rest, kept);
  }
  ::close(fd);
  std::fprintf(stderr, "%ld numbers\n", count);
  return out.flush() ? 0 : 1;
}
