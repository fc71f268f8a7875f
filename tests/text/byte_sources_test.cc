// The byte sources under the text reader: the same lines and numbers from every source, a child's
// exit status, gzip of a damaged file, and a device that fails under the reader.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "test_util.h"
#include "text/child_process_source.h"
#include "text/data_source.h"
#include "text/file_descriptor_source.h"
#include "text/memory_source.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::failure_of;
using test::is_report;

/// Hands out a text in pieces of at most `piece` bytes (short reads, as from a pipe), then ends,
/// or fails as a device may. Counts the calls of `close` in `closes`.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string text, std::size_t piece, bool fails = false, int* closes = nullptr)
      : text_(std::move(text)), piece_(piece), fails_(fails), closes_(closes) {}
  long read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, piece_, text_.size() - at_});
    if (count == 0) return fails_ ? -1 : 0;
    std::memcpy(buffer, text_.data() + at_, count);
    at_ += count;
    return static_cast<long>(count);
  }
  bool close() override {
    if (closes_ != nullptr) ++*closes_;
    return true;
  }

 private:
  std::string text_;
  std::size_t piece_;
  bool fails_;
  int* closes_;
  std::size_t at_ = 0;
};

/// What a reading of data lines gave.
struct Reading {
  std::vector<double> values;
  std::vector<std::int64_t> lines;  ///< The line number of each data line.
  std::int64_t line_number = 0;     ///< At the end.
  std::uint64_t bytes = 0;          ///< Consumed at the end.
};

/// Reads data lines (columns separated by blanks, commas or semicolons; comment lines between)
/// up to the end of the data.
Reading read_data_lines(TextReader& reader) {
  Reading r;
  for (;;) {
    reader.skip_comment_lines();
    if (reader.at_file_end()) break;
    r.lines.push_back(reader.line_number);
    r.values.push_back(reader.read_column());
    for (char separator = reader.column_separator(); separator != '\n';
         separator = reader.column_separator()) {
      double value = 0;
      if (!reader.extract_column(value, separator)) {
        ADD_FAILURE() << "no column on line " << reader.line_number;
        return r;
      }
      r.values.push_back(value);
    }
    reader.end_line();
  }
  r.line_number = reader.line_number;
  r.bytes = reader.bytes_consumed();
  return r;
}

bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double x, double y) {
    return (std::isnan(x) && std::isnan(y)) || x == y;
  });
}

class ByteSources : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    test::write_file(path, text);
    return path;
  }
  std::string write_gzip(const std::string& name, const std::string& text) {
    const std::string plain = write(name + ".text", text);
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(
        test::shell("gzip -c " + test::shell_quote(plain) + " > " + test::shell_quote(path)).ok);
    return path;
  }
  std::string folder = test::make_temp_folder();
};

TEST_F(ByteSources, EverySourceGivesTheSameLinesAndNumbers) {
  // Several buffers of data lines, so that numbers and line ends straddle the refills; comment
  // lines, blank lines and missing values among them. The values are known exactly.
  std::string text;
  Reading expected;
  std::int64_t line = 1;
  char row[80];
  for (int i = 0; i < 60000; ++i) {
    if (i % 997 == 0) {
      text += "# a comment line\n\n";
      line += 2;
    }
    const bool missing = i % 1000 == 7;
    std::snprintf(row, sizeof row, "%d, %s;%.2f -%d\n", i, missing ? "nan" : "0.5", i * 0.25,
                  i % 977);
    text += row;
    expected.lines.push_back(line++);
    expected.values.insert(expected.values.end(),
                           {double(i), missing ? NAN : 0.5, i * 0.25, -double(i % 977)});
  }
  expected.line_number = line;
  expected.bytes = text.size();
  ASSERT_GT(text.size(), 3u << 18);  // more than three buffers

  const std::string plain = write("data", text);
  const std::string packed = write_gzip("data.gz", text);
  const DataSource in_memory = DataSource::in_memory(text);
  struct Source {
    const char* what;
    std::unique_ptr<ByteSource> bytes;
  };
  Source sources[] = {
      {"a plain file", DataSource::resolve(plain).open()},
      {"a gzip file", DataSource::resolve(packed).open()},
      {"a command", DataSource::resolve("<cat " + test::shell_quote(plain)).open()},
      {"a text in memory", std::make_unique<MemorySource>(text)},
      {"a text in memory, first reading", in_memory.open()},
      {"a text in memory, second reading", in_memory.open()},
      {"pieces of 4093 bytes", std::make_unique<PieceSource>(text, 4093)},
      {"pieces of one byte", std::make_unique<PieceSource>(text, 1)},
  };
  TextReader reader;
  for (Source& source : sources) {
    reader.open(std::move(source.bytes));
    const Reading got = read_data_lines(reader);
    EXPECT_TRUE(same_values(got.values, expected.values)) << source.what;
    EXPECT_EQ(got.lines, expected.lines) << source.what;
    EXPECT_EQ(got.line_number, expected.line_number) << source.what;
    EXPECT_EQ(got.bytes, expected.bytes) << source.what;
  }
  // And the reader's own text in memory.
  reader.open_text(text);
  EXPECT_TRUE(same_values(read_data_lines(reader).values, expected.values));
}

struct ChildCase {
  const char* what;
  const char* script;  ///< Run by /bin/sh.
  bool checked;        ///< The source checks the exit status at the end of the output.
  bool reported;       ///< A failure is raised at the end of the output.
  bool closes_well;    ///< What `close` answers.
};

void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.what; }

const ChildCase child_cases[] = {
    {"a command that succeeds", "printf 'a b\\n'", false, false, true},
    // Its data simply end; the status is there for the owner to look at.
    {"a command that fails, unchecked", "printf 'a b\\n'; exit 3", false, false, false},
    {"a checked child that succeeds", "printf 'a b\\n'", true, false, true},
    {"a checked child that fails", "printf 'a b\\n'; exit 1", true, true, false},
    {"a checked child killed by a signal", "printf 'a b\\n'; kill -9 $$", true, true, false},
};

class ChildProcessSources : public testing::TestWithParam<ChildCase> {};

TEST_P(ChildProcessSources, DeliverTheOutputThenTheirStatus) {
  const ChildCase& c = GetParam();
  const std::unique_ptr<ChildProcessSource> source = ChildProcessSource::start(
      {"/bin/sh", "-c", c.script},
      c.checked ? std::optional<std::string>("it failed\n") : std::nullopt);
  ASSERT_NE(source, nullptr);
  std::string output;
  std::optional<Failure> failure;
  try {
    char buffer[3];  // several reads for the line
    for (long got; (got = source->read(buffer, sizeof buffer)) > 0;) output.append(buffer, got);
    EXPECT_EQ(source->read(buffer, sizeof buffer), 0);  // and at every call after the end
  } catch (const Failure& f) {
    failure = f;
  }
  EXPECT_EQ(output, "a b\n");  // everything written comes before the report
  EXPECT_EQ(failure.has_value(), c.reported);
  if (failure) {
    EXPECT_TRUE(is_report(*failure, "it failed\n"));
  }
  EXPECT_EQ(source->close(), c.closes_well);
  EXPECT_EQ(source->close(), c.closes_well);  // a second close waits for nothing
}

INSTANTIATE_TEST_SUITE_P(Table, ChildProcessSources, testing::ValuesIn(child_cases));

TEST(ChildProcessSource, NothingWhenTheProgramCannotStart) {
  EXPECT_EQ(ChildProcessSource::start({"quorix-no-such-program"}, std::nullopt), nullptr);
}

TEST_F(ByteSources, DamagedGzipFileIsReportedAfterWhatItGave) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " " + std::to_string(i * 7) + "\n";
  const std::string whole = write_gzip("whole.gz", text);
  const std::string packed = test::read_file(whole);
  const std::string cut = write("cut.gz", packed.substr(0, packed.size() / 2));
  const std::string plain = write("plain.gz", text);  // not compressed at all

  struct Case {
    std::string name;
    bool some_lines;  ///< gzip gives some lines before it fails.
  };
  for (const Case& c : {Case{cut, true}, Case{plain, false}}) {
    TextReader reader;
    reader.open(c.name);
    int lines = 0;
    const Failure failure = failure_of([&] {
      while (!reader.at_file_end()) {
        EXPECT_EQ(reader.read_int(), lines);
        EXPECT_EQ(reader.read_int(), lines * 7);
        reader.end_line();
        ++lines;
      }
    });
    EXPECT_TRUE(is_report(failure, "Cannot decompress input " + c.name + "\n")) << c.name;
    EXPECT_EQ(lines > 0, c.some_lines) << c.name;
    EXPECT_LT(lines, 20000) << c.name;
  }
  // The whole file reads to its end.
  TextReader reader;
  reader.open(whole);
  while (!reader.at_file_end()) reader.skip_line();
  EXPECT_EQ(reader.line_number, 20001);
}

TEST_F(ByteSources, AFailingDeviceIsReportedWithTheReadersLine) {
  int closes = 0;
  TextReader reader;
  reader.open(std::make_unique<PieceSource>("1 2\n3 4\n5", 3, true, &closes));
  EXPECT_TRUE(is_report(failure_of([&] {
                          for (;;) reader.read_int();
                        }),
                        "There is an ERROR on line 3 !\n"));
  reader.open_text("6\n");  // the reader closes the source it leaves
  EXPECT_EQ(closes, 1);

  // A folder opens for reading, but a read from it fails.
  const int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  reader.open(std::make_unique<FileDescriptorSource>(fd));
  EXPECT_TRUE(is_report(failure_of([&] { reader.peek(); }), "There is an ERROR on line 1 !\n"));
  reader.close();
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // the descriptor we opened is closed with its source
}

}  // namespace
}  // namespace quorix
