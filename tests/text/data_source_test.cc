// The data source a name stands for: its kind from the name alone, the questions asked of a
// kind, and the reports when it cannot be opened.
#include "text/data_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "test_util.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::failure_of;
using test::is_report;

struct NameCase {
  const char* name;
  SourceKind kind;
  const char* path;     ///< The file opened (plain and gzip files).
  const char* command;  ///< The command line given to the shell.
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

const NameCase name_cases[] = {
    {"-", SourceKind::standard_input, "", ""},
    {"<cat data", SourceKind::command, "", "cat data"},
    {"< ls -l", SourceKind::command, "", " ls -l"},  // the blank goes to the shell
    {"<data.gz", SourceKind::command, "", "data.gz"},
    {"<", SourceKind::command, "", ""},
    {"data.dat", SourceKind::plain_file, "data.dat", ""},
    {"data.gz", SourceKind::gzip_file, "data.gz", ""},
    {"x.tar.gz", SourceKind::gzip_file, "x.tar.gz", ""},
    {"dir/.gz", SourceKind::gzip_file, "dir/.gz", ""},
    // Only a last ".gz", spelled so, means gzip.
    {"data.GZ", SourceKind::plain_file, "data.GZ", ""},
    {"data.gz.txt", SourceKind::plain_file, "data.gz.txt", ""},
    {"datagz", SourceKind::plain_file, "datagz", ""},
    // Only "-" itself is standard input, only a leading '<' a command.
    {"--", SourceKind::plain_file, "--", ""},
    {"-data", SourceKind::plain_file, "-data", ""},
    {"dir/-", SourceKind::plain_file, "dir/-", ""},
    {"a<b", SourceKind::plain_file, "a<b", ""},
    {" <cat", SourceKind::plain_file, " <cat", ""},
    {"|cat", SourceKind::plain_file, "|cat", ""},  // a pipe only for the document
    {"", SourceKind::plain_file, "", ""},
};

class DataSourceNames : public testing::TestWithParam<NameCase> {};

TEST_P(DataSourceNames, ResolveToTheirKind) {
  const NameCase& c = GetParam();
  const DataSource source = DataSource::resolve(c.name);
  EXPECT_EQ(source.kind(), c.kind);
  EXPECT_EQ(source.name(), c.name);
  EXPECT_EQ(source.path(), c.path);
  EXPECT_EQ(source.command(), c.command);
}

INSTANTIATE_TEST_SUITE_P(Table, DataSourceNames, testing::ValuesIn(name_cases));

struct KindCase {
  const char* name;  ///< A name of the kind; empty: a text in memory.
  bool read_twice;
  bool file;
  bool command;
  bool standard_input;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

const KindCase kind_cases[] = {
    // name, read twice, a file, a command, standard input
    {"data.dat", true, true, false, false},
    {"data.gz", true, true, false, false},
    {"-", false, false, false, true},
    {"<cat data", false, false, true, false},
    {"", true, false, false, false},
};

class DataSourceKinds : public testing::TestWithParam<KindCase> {};

TEST_P(DataSourceKinds, AnswerWhatTheRunAsks) {
  const KindCase& c = GetParam();
  const DataSource source =
      *c.name == '\0' ? DataSource::in_memory("1 2 3\n") : DataSource::resolve(c.name);
  EXPECT_EQ(source.can_read_twice(), c.read_twice);
  EXPECT_EQ(source.is_file(), c.file);
  EXPECT_EQ(source.runs_command(), c.command);
  EXPECT_EQ(source.reads_standard_input(), c.standard_input);
}

INSTANTIATE_TEST_SUITE_P(Table, DataSourceKinds, testing::ValuesIn(kind_cases));

class DataSourceOnDisk : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    test::write_file(path, text);
    return path;
  }
  test::TempFolder temp;
  std::string folder = temp.path();
};

TEST_F(DataSourceOnDisk, OnlyAPlainRegularFileHasASizeToShowProgressAgainst) {
  const std::string plain = write("data", "1 2 3\n");
  const std::string packed = write("data.gz", "");
  ASSERT_TRUE(test::shell("printf '1 2 3\\n' | gzip -c > " + test::shell_quote(packed)).ok);
  EXPECT_EQ(DataSource::resolve(plain).plain_file_size(), 6u);
  EXPECT_EQ(DataSource::resolve(packed).plain_file_size(), std::nullopt);
  EXPECT_EQ(DataSource::resolve("/dev/null").plain_file_size(), std::nullopt);  // no regular file
  EXPECT_EQ(DataSource::resolve(folder).plain_file_size(), std::nullopt);
  EXPECT_EQ(DataSource::resolve(folder + "/missing").plain_file_size(), std::nullopt);
  EXPECT_EQ(DataSource::resolve("-").plain_file_size(), std::nullopt);
  EXPECT_EQ(DataSource::resolve("<cat " + plain).plain_file_size(), std::nullopt);
  EXPECT_EQ(DataSource::in_memory("1 2 3\n").plain_file_size(), std::nullopt);
}

TEST_F(DataSourceOnDisk, FilesThatCannotBeOpenedAreReportedBeforeGzipIsAsked) {
  ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/folder.gz").c_str(), 0755), 0);
  write("locked", "1 2 3\n");
  write("locked.gz", "1 2 3\n");
  ASSERT_EQ(chmod((folder + "/locked").c_str(), 0), 0);
  ASSERT_EQ(chmod((folder + "/locked.gz").c_str(), 0), 0);
  struct Case {
    const char* name;
    const char* message;  ///< Around the name as given.
  };
  const Case cases[] = {
      {"missing", "File % does not exist!\n"},
      {"missing.gz", "File % does not exist!\n"},
      {"folder", "\nCannot open file % !\n"},
      {"folder.gz", "\nCannot open file % !\n"},
      {"locked", "File % does not exist!\n"},
      {"locked.gz", "File % does not exist!\n"},
  };
  for (const Case& c : cases) {
    // Permissions do not stop the superuser from reading.
    if (std::string(c.name).starts_with("locked") && geteuid() == 0) continue;
    const std::string name = folder + "/" + c.name;
    std::string message = c.message;
    message.replace(message.find('%'), 1, name);
    EXPECT_TRUE(is_report(failure_of([&] { DataSource::resolve(name).open(); }), message))
        << c.name;
  }
}

TEST_F(DataSourceOnDisk, ReaderKnowsWhenItReadsStandardInput) {
  TextReader reader;
  EXPECT_FALSE(reader.reads_standard_input());
  reader.open(DataSource::resolve("-"));  // nothing is read from it here
  EXPECT_TRUE(reader.reads_standard_input());
  reader.close();
  EXPECT_FALSE(reader.reads_standard_input());
  // Standard input stays open when its reader closes.
  EXPECT_NE(fcntl(0, F_GETFD), -1);
  for (const DataSource& other :
       {DataSource::resolve(write("data", "1\n")), DataSource::resolve("<echo 1"),
        DataSource::in_memory("1\n")}) {
    reader.open(other);
    EXPECT_FALSE(reader.reads_standard_input()) << other.name();
    EXPECT_EQ(reader.read_int(), 1) << other.name();
  }
}

}  // namespace
}  // namespace quorix
