// The byte sources under the text reader: the same lines and numbers from every source, a child's
// exit status, gzip of a damaged file, and a device that fails under the reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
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
    double first = 0;
    EXPECT_TRUE(reader.read_first_column(first));
    r.values.push_back(first);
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
  test::TempFolder temp;
  std::string folder = temp.path();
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

/// The report of the sources below: how the child ended, in the report's words.
std::string report_of(const platform::ChildEnd& end) {
  return "it failed: " + child_end_text(end) + "\n";
}

struct ChildCase {
  const char* what;
  const char* script;  ///< Run by /bin/sh.
  const char* report;  ///< Raised at the end of the output; nullptr: none.
};

void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.what; }

const ChildCase child_cases[] = {
    {"a child that succeeds", "printf 'a b\\n'", nullptr},
    {"a child that fails", "printf 'a b\\n'; exit 3", "it failed: exit status 3\n"},
    {"a child killed by a signal", "printf 'a b\\n'; kill -9 $$", "it failed: killed by signal 9\n"},
    // We read its output to the end: the broken pipe was none of ours.
    {"a child killed by a broken pipe of its own", "printf 'a b\\n'; kill -PIPE $$",
     "it failed: killed by signal 13\n"},
    {"a shell that says so of its command", "printf 'a b\\n'; exit 141",
     "it failed: exit status 141\n"},
};

class ChildProcessSources : public testing::TestWithParam<ChildCase> {};

TEST_P(ChildProcessSources, DeliverTheOutputThenJudgeHowTheChildEnded) {
  const ChildCase& c = GetParam();
  const std::unique_ptr<ChildProcessSource> source =
      ChildProcessSource::start({"/bin/sh", "-c", c.script}, report_of);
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
  EXPECT_EQ(failure.has_value(), c.report != nullptr);
  if (failure && c.report != nullptr) {
    EXPECT_TRUE(is_report(*failure, c.report));
  }
  // Judged once: finishing and closing report nothing more, and tell how it ended.
  source->finish();
  EXPECT_EQ(source->close(), c.report == nullptr);
  EXPECT_EQ(source->close(), c.report == nullptr);
  EXPECT_EQ(source->pid(), -1);
}

INSTANTIATE_TEST_SUITE_P(Table, ChildProcessSources, testing::ValuesIn(child_cases));

struct StopCase {
  const char* what;
  const char* script;     ///< Run by /bin/sh; it writes "a b\n" first.
  bool ended_before;      ///< The child has ended before the reading stops.
  const char* report;     ///< Raised by `finish`; nullptr: none.
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.what; }

const StopCase stop_cases[] = {
    // Cut off while it still writes: what the cut does to it is our doing.
    {"killed by the broken pipe", "printf 'a b\\n'; exec yes", false, nullptr},
    {"a shell whose command the broken pipe killed", "printf 'a b\\n'; yes | cat", false, nullptr},
    // A writer that takes the broken pipe for an error of its own, as Python does, and exits.
    {"an exit status chosen for the broken pipe",
     "trap '' PIPE; printf 'a b\\n'; while printf 'x\\n' 2>/dev/null; do :; done; exit 1", false,
     nullptr},
    // Ended by us: a child that writes nothing more is not waited for until it does.
    {"ended while it writes nothing", "printf 'a b\\n'; exec sleep 100", false, nullptr},
    {"killed by another signal after the cut",
     "trap '' PIPE TERM; printf 'a b\\n'; while printf 'x\\n' 2>/dev/null; do :; done; kill -9 $$",
     false, "it failed: killed by signal 9\n"},
    // It ended by itself before we stopped: its own verdict counts, unread output or not.
    {"ended well", "printf 'a b\\n'", true, nullptr},
    {"ended with a failure", "printf 'a b\\n'; exit 3", true, "it failed: exit status 3\n"},
    {"killed by a broken pipe of its own", "printf 'a b\\n'; kill -PIPE $$", true,
     "it failed: killed by signal 13\n"},
};

class StoppedChildProcessSources : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedChildProcessSources, ReportOnlyFailuresThatAreNotTheStops) {
  const StopCase& c = GetParam();
  const std::unique_ptr<ChildProcessSource> source =
      ChildProcessSource::start({"/bin/sh", "-c", c.script}, report_of);
  ASSERT_NE(source, nullptr);
  char buffer[2];
  ASSERT_EQ(source->read(buffer, sizeof buffer), 2);  // "a ": the output goes on
  if (c.ended_before) {
    // Waits until the child has ended, leaving it to be waited for by the source.
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(source->pid()), &info, WEXITED | WNOWAIT), 0);
  }
  std::optional<Failure> failure;
  try {
    source->finish();
  } catch (const Failure& f) {
    failure = f;
  }
  EXPECT_EQ(failure.has_value(), c.report != nullptr);
  if (failure && c.report != nullptr) {
    EXPECT_TRUE(is_report(*failure, c.report));
  }
  source->finish();  // a second call does nothing
  EXPECT_EQ(source->pid(), -1);
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedChildProcessSources, testing::ValuesIn(stop_cases));

TEST(ChildProcessSource, NothingWhenTheProgramCannotStart) {
  EXPECT_EQ(ChildProcessSource::start({"quorix-no-such-program"}, report_of), nullptr);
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

TEST_F(ByteSources, FailingCommandIsReportedAfterWhatItGave) {
  // Its output ends early, and only its exit status tells that the data are not whole.
  const std::string plain = write("data", "1 2\n3 4\n");
  for (const auto& [command, report] :
       {std::pair<std::string, std::string>{"cat " + test::shell_quote(plain) + "; exit 3",
                                            "exit status 3"},
        {"cat " + test::shell_quote(plain) + "; kill -9 $$", "killed by signal 9"}}) {
    TextReader reader;
    reader.open("<" + command);
    int values = 0;
    const Failure failure = failure_of([&] {
      while (!reader.at_file_end()) {
        reader.read_int();
        ++values;
      }
    });
    EXPECT_TRUE(is_report(failure, "Input command <" + command + " failed: " + report + "\n"));
    EXPECT_EQ(values, 4);
    reader.close();  // judged at the end of the output already
  }
  // One that succeeds reads to its end, and closes without a report.
  TextReader reader;
  reader.open("<cat " + test::shell_quote(plain));
  while (!reader.at_file_end()) reader.skip_line();
  EXPECT_EQ(reader.line_number, 3);
  reader.close();
}

/// A source whose ending reports a failure; counts the calls of `close` and `finish`.
class FailingEndSource : public ByteSource {
 public:
  explicit FailingEndSource(int& ends) : ends_(ends) {}
  long read(char*, std::size_t) override { return 0; }
  bool close() override {
    ++ends_;
    return false;
  }
  void finish() override {
    ++ends_;
    fail("ended badly\n");
  }

 private:
  int& ends_;
};

TEST(TextReaderClose, ReportsHowTheSourceEndedWhereLeavingItDoesNot) {
  int ends = 0;
  TextReader reader;
  reader.open(std::make_unique<FailingEndSource>(ends));
  EXPECT_TRUE(is_report(failure_of([&] { reader.close(); }), "ended badly\n"));
  EXPECT_FALSE(reader.is_open());  // closed all the same
  reader.close();                   // nothing left to end
  EXPECT_EQ(ends, 1);
  // Opening another source, or going out of scope, ends the source without a report.
  reader.open(std::make_unique<FailingEndSource>(ends));
  reader.open_text("1\n");
  EXPECT_EQ(ends, 2);
  {
    TextReader leaving;
    leaving.open(std::make_unique<FailingEndSource>(ends));
  }
  EXPECT_EQ(ends, 3);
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
