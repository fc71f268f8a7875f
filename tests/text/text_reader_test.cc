// The reader's sources, line counting and line primitives.
#include "input/text_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_util.h"

namespace quorix {
namespace {

class SetupReaderTest : public testing::Test {
 protected:
  void TearDown() override { reader.close(); }
  SetupReader reader;
};

TEST_F(SetupReaderTest, CountsLinesThroughBlanksCommentsAndCrlf) {
  reader.open_text("  \r\n\t\n% comment line\r\n# another\n  5 6\r\n");
  reader.skip_comment_lines();
  EXPECT_EQ(reader.line_number, 5);
  EXPECT_EQ(reader.read_int(), 5);
  EXPECT_EQ(reader.read_int(), 6);
  EXPECT_TRUE(reader.at_line_end());  // the carriage return is only a blank
  reader.end_line();
  EXPECT_EQ(reader.line_number, 6);
  EXPECT_TRUE(reader.at_file_end());
}

TEST_F(SetupReaderTest, LastLineWithoutLineFeed) {
  reader.open_text("1 2\n3");
  reader.skip_line();
  EXPECT_EQ(reader.read_int(), 3);
  EXPECT_FALSE(reader.at_line_end());
  EXPECT_TRUE(reader.at_file_end());
  reader.end_line();  // nothing left on the line: no report
  EXPECT_EQ(reader.line_number, 3);
}

TEST_F(SetupReaderTest, SkipLineSplitsLinesLongerThanTheLimit) {
  reader.open_text(std::string(40000, 'a') + "\nnext\n");
  reader.skip_line();
  EXPECT_EQ(reader.line_number, 2);
  std::string word;
  reader.read_word(word);
  EXPECT_EQ(word.size(), 7465u);  // the rest of the long line is still there
  reader.skip_line();
  reader.read_word(word);
  EXPECT_EQ(word, "next");
}

TEST_F(SetupReaderTest, SkipLinePastTheEndFailsOnceThenReports) {
  reader.open_text("only\n");
  reader.skip_line();
  reader.skip_line();  // meets the end: fails, but counts and does not report yet
  EXPECT_TRUE(reader.fail());
  EXPECT_EQ(reader.line_number, 3);
  EXPECT_EXIT(reader.skip_line(), testing::ExitedWithCode(1), "^There is an ERROR on line 3 !\n$");
}

TEST_F(SetupReaderTest, EndLineAcceptsCommentsAndRefusesValues) {
  reader.open_text("1 2 % fine\n1 2 3\n");
  reader.read_int();
  reader.read_int();
  reader.end_line();
  reader.read_int();
  reader.read_int();
  EXPECT_EXIT(reader.end_line(), testing::ExitedWithCode(1),
              "^Extra parameter given \\(del it or comment it\\) \\[ line 2 \\]\n$");
}

TEST_F(SetupReaderTest, ReportsNameTheLine) {
  reader.open_text("\n\n\nx");
  reader.skip_whitespace();
  EXPECT_EXIT(reader.report_required("paper size"), testing::ExitedWithCode(1),
              "^paper size required on line 4 !\n$");
  EXPECT_EXIT(reader.report_wrong("line"), testing::ExitedWithCode(1), "^Wrong line on line 4\n$");
  EXPECT_EXIT(report_out_of_memory(), testing::ExitedWithCode(1), "^NOT ENOUGH MEMORY!\n$");
}

// Sources on disk: plain, gzip, a command, standard input, missing.
class SetupReaderSources : public SetupReaderTest {
 protected:
  void SetUp() override { folder = test::make_temp_folder(); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string read_all_words() {
    std::string all, word;
    while (!reader.at_file_end()) {
      reader.read_word(word);
      all += word + ";";
    }
    return all;
  }
  std::string folder;
};

TEST_F(SetupReaderSources, ReadsPlainGzipAndCommandSourcesAgainFromTheStart) {
  const std::string plain = write("data", "a b\nc\n");
  const std::string packed = write("data x.tar.gz", "");
  ASSERT_EQ(std::system(("printf 'a b\\nc\\n' | gzip -c > '" + packed + "'").c_str()), 0);
  for (const std::string& name : {plain, packed, "<cat '" + plain + "'", plain + "", packed + ""}) {
    reader.open(name);
    EXPECT_EQ(read_all_words(), "a;b;c;") << name;
    EXPECT_EQ(reader.line_number, 3) << name;
    reader.close();
  }
}

TEST_F(SetupReaderSources, OnlyALastGzExtensionMeansGzip) {
  for (const char* name : {"data.GZ", "data.gz.txt", "datagz"}) {
    reader.open(write(name, "plain\n"));
    EXPECT_EQ(read_all_words(), "plain;") << name;
    reader.close();
  }
}

TEST_F(SetupReaderSources, MissingFilesAndDirectoriesAreReported) {
  EXPECT_EXIT(reader.open(folder + "/no.dat"), testing::ExitedWithCode(1),
              "^File .*/no\\.dat does not exist!\n$");
  EXPECT_EXIT(reader.open(folder + "/no.dat.gz"), testing::ExitedWithCode(1),
              "^File .*/no\\.dat\\.gz does not exist!\n$");
  EXPECT_EXIT(reader.open(folder), testing::ExitedWithCode(1), "^\nCannot open file .* !\n$");
}

TEST_F(SetupReaderSources, GzipNameIsOneArgumentNotShellText) {
  const std::string tricky = write("-$(touch pwned); x 'q\".gz", "");
  ASSERT_EQ(std::system(("printf 'ok\\n' | gzip -c > " + test::shell_quote(tricky)).c_str()), 0);
  reader.open(tricky);
  EXPECT_EQ(read_all_words(), "ok;");
  EXPECT_FALSE(test::file_exists("pwned"));
  EXPECT_FALSE(test::file_exists(folder + "/pwned"));
}

}  // namespace
}  // namespace quorix
