// Opening the setup file and telling its two formats apart by the first word.
#include "config/setup_file.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "config/setup_keyword.h"
#include "config/setup_positional.h"
#include "platform/platform.h"
#include "text/data_source.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// The first word of a keyword-format file, exactly (case and colon included).
constexpr const char* version_key = "quorix_version:";

/// Ends the run: the setup file `name` is no regular file of at most the limit. The report stands
/// on a line of its own, after the announcement of the file.
[[noreturn]] void refuse_setup_file(const std::string& name, platform::SmallFileFault fault) {
  fail("\nSetup file " + name + " " + platform::small_file_fault_text(fault, setup_file_limit) +
       "\n");
}

/// A stream read as a setup file (standard input, a command's output, a file through gzip), which
/// ends the run once it gives more than `setup_file_limit` bytes.
class LimitedSource final : public ByteSource {
 public:
  LimitedSource(std::unique_ptr<ByteSource> source, std::string name)
      : source_(std::move(source)), name_(std::move(name)) {}

  long read(char* buffer, std::size_t size) override {
    // One byte more than the limit is asked for, so that a stream of just the limit passes.
    const std::uint64_t room = setup_file_limit + 1 - taken_;
    const long got =
        source_->read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, room)));
    if (got > 0) taken_ += static_cast<std::uint64_t>(got);
    if (taken_ > setup_file_limit) refuse_setup_file(name_, platform::SmallFileFault::too_large);
    return got;
  }
  bool close() override { return source_->close(); }
  bool reads_standard_input() const override { return source_->reads_standard_input(); }

 private:
  std::unique_ptr<ByteSource> source_;
  std::string name_;
  std::uint64_t taken_ = 0;  ///< Bytes the stream has given.
};

/// Opens the setup file `name` for `reader`. A file is read whole when it is a regular file of
/// at most the limit; anything else is refused before a byte of it is read. A stream is cut off
/// at the limit as it is read.
void open_setup_file(TextReader& reader, const std::string& name) {
  const DataSource source = DataSource::resolve(name);
  if (source.is_file()) {
    const auto missing = [&] { fail("File " + name + " does not exist!\n"); };
    if (source.kind() == SourceKind::plain_file) {
      platform::SmallFile file = platform::read_small_file(source.path(), setup_file_limit);
      if (file.fault == platform::SmallFileFault::cannot_open) missing();
      if (file.fault != platform::SmallFileFault::none) refuse_setup_file(name, file.fault);
      reader.open(DataSource::in_memory(std::move(file.text), name));
      return;
    }
    // gzip opens the file by its name: it is looked at first, so that gzip never waits on a FIFO
    // or reads a device.
    const platform::SmallFileOpening opening =
        platform::open_small_file(source.path(), setup_file_limit);
    if (opening.fault == platform::SmallFileFault::cannot_open) missing();
    if (opening.fault != platform::SmallFileFault::none) refuse_setup_file(name, opening.fault);
    platform::close_fd(opening.fd);
  }
  reader.open(std::make_unique<LimitedSource>(source.open(), name));
}

}  // namespace

void to_upper_ascii(std::string& word) {
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void to_lower_ascii(std::string& word) {
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string read_setup_word(TextReader& reader) {
  std::string word;
  reader.read_word(word, setup_word_keep);
  return word;
}

RealPair read_real_pair(TextReader& reader) {
  const double x = reader.read_double();
  return {x, reader.read_double()};
}

Range read_range(TextReader& reader) {
  const double from = reader.read_double();
  return {from, reader.read_double()};
}

ArgumentList read_setup_file(const std::string& name, Config& config, Reporter& reporter) {
  reporter.account("Reading setup file " + name);
  TextReader reader;
  open_setup_file(reader, name);

  ArgumentList extra_options;
  std::string word;
  reader.read_word(word, setup_word_keep);
  if (word == version_key) {
    reporter.account(" (new version detected)\n");
    reader.read_word(word, setup_word_keep);  // the version itself: any value will do
    read_keyword_setup(reader, config, reporter);
  } else {
    reporter.account(" (older version detected)\n");
    extra_options = read_positional_setup(reader, config, name, std::move(word), reporter);
  }
  reader.close();
  return extra_options;
}

}  // namespace quorix
