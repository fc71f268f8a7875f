// The reader's sources, line counting and line primitives.
#include "text/text_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::failure_of;
using test::is_report;


/// More blanks than the reader's buffer holds, so that a run of them crosses its end.
const std::string blanks_beyond_the_buffer(300000, ' ');

TEST(TextReader, CountsLinesThroughBlanksCommentsAndCrlf) {
  TextReader reader;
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

TEST(TextReader, LastLineWithoutLineFeed) {
  TextReader reader;
  reader.open_text("1 2\n3");
  reader.skip_line();
  EXPECT_EQ(reader.read_int(), 3);
  EXPECT_FALSE(reader.at_line_end());
  EXPECT_TRUE(reader.at_file_end());
  reader.end_line();  // nothing left on the line: no report
  EXPECT_EQ(reader.line_number, 3);
}

TEST(TextReader, BlanksAcrossTheBufferEnd) {
  TextReader reader;
  // The blanks before the line end run past the first buffer.
  reader.open_text("x" + blanks_beyond_the_buffer + "\n" + blanks_beyond_the_buffer + "7 " +
                   blanks_beyond_the_buffer + "8\n");
  std::string word;
  reader.read_word(word);
  EXPECT_TRUE(reader.at_line_end());
  reader.end_line();
  EXPECT_EQ(reader.line_number, 2);
  // A value after blanks that cross the buffer's end is no line end, and is read whole.
  EXPECT_FALSE(reader.at_line_end());
  EXPECT_EQ(reader.read_int(), 7);
  EXPECT_FALSE(reader.at_line_end());
  EXPECT_EQ(reader.read_int(), 8);
  EXPECT_TRUE(reader.at_line_end());
}

TEST(TextReader, SkipWhitespaceCountsLinesAcrossTheBufferEnd) {
  TextReader reader;
  std::string text = "a" + blanks_beyond_the_buffer;
  for (int i = 0; i < 50000; ++i) text += " \n";  // the line ends straddle a buffer end too
  reader.open_text(text + "b");
  std::string word;
  reader.read_word(word);
  reader.skip_whitespace();
  EXPECT_EQ(reader.line_number, 50001);
  EXPECT_EQ(reader.peek(), 'b');
}

/// A way of passing over the rest of a line: the text before the rest, then what passes over it
/// and reads what stands on the next line ("7 next").
struct LongLineCase {
  const char* what;
  const char* before;
  std::string (*pass)(TextReader&);
};

void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.what; }

const LongLineCase long_line_cases[] = {
    {"skip_line after a word", "word ",
     [](TextReader& r) {
       std::string word;
       r.read_word(word);
       r.skip_line();
       return std::to_string(r.read_int());
     }},
    {"end_line after a value and a comment", "5 # ",
     [](TextReader& r) {
       r.read_int();
       r.end_line();
       return std::to_string(r.read_int());
     }},
    {"skip_comment_lines", "# ",
     [](TextReader& r) {
       r.skip_comment_lines();
       return std::to_string(r.read_int());
     }},
    {"read_int over a comment line", "% ", [](TextReader& r) { return std::to_string(r.read_int()); }},
    {"read_double over a comment line", "%",
     [](TextReader& r) { return std::to_string(static_cast<int>(r.read_double())); }},
    {"read_word over a comment line", "! ",
     [](TextReader& r) {
       std::string word;
       r.read_word(word);
       return word;
     }},
    {"read_char over a comment line", "#", [](TextReader& r) { return std::string(1, r.read_char()); }},
    {"read_first_column over a comment line", "# ",
     [](TextReader& r) {
       double value = 0;
       EXPECT_TRUE(r.read_first_column(value));
       return std::to_string(static_cast<int>(value));
     }},
};

class LongLines : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLines, ArePassedOverWholeAndCountOnce) {
  const LongLineCase& c = GetParam();
  // Around the length of an old fixed limit, and beyond the buffer's quarter MiB.
  for (const std::size_t length : {32534u, 32535u, 32536u, 40000u, 600000u}) {
    TextReader reader;
    reader.open_text(c.before + std::string(length, 'a') + " 1 2\n7 next\n");
    EXPECT_EQ(c.pass(reader), "7") << length;
    EXPECT_EQ(reader.line_number, 2) << length;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LongLines, testing::ValuesIn(long_line_cases));

TEST(TextReader, SkipLinePastTheEndFailsOnceThenReports) {
  TextReader reader;
  reader.open_text("only\n");
  reader.skip_line();
  reader.skip_line();  // meets the end: fails, but counts and does not report yet
  EXPECT_TRUE(reader.fail());
  EXPECT_EQ(reader.line_number, 3);
  EXPECT_TRUE(is_report(failure_of([&] { reader.skip_line(); }), "There is an ERROR on line 3 !\n"));
}

TEST(TextReader, EndLineAcceptsCommentsAndRefusesValues) {
  TextReader reader;
  reader.open_text("1 2 % fine\n1 2 3\n");
  reader.read_int();
  reader.read_int();
  reader.end_line();
  reader.read_int();
  reader.read_int();
  EXPECT_TRUE(is_report(failure_of([&] { reader.end_line(); }),
                        "Extra parameter given (del it or comment it) [ line 2 ]\n"));
}

TEST(TextReader, ReportsNameTheLine) {
  TextReader reader;
  reader.open_text("\n\n\nx");
  reader.skip_whitespace();
  EXPECT_TRUE(is_report(failure_of([&] { reader.report_required("paper size"); }),
                        "paper size required on line 4 !\n"));
  EXPECT_TRUE(
      is_report(failure_of([&] { reader.report_wrong("line"); }), "Wrong line on line 4\n"));
  EXPECT_TRUE(is_report(failure_of([&] { reader.report_at_line("Odd"); }), "Odd [ line 4 ]\n"));
  EXPECT_TRUE(
      is_report(failure_of([&] { reader.report_read_error(); }), "There is an ERROR on line 4 !\n"));
}

// Sources on disk: plain, gzip, a command, standard input, missing.
class TextReaderSources : public test::FolderTest {
 protected:
  std::string read_all_words() {
    std::string all, word;
    while (!reader.at_file_end()) {
      reader.read_word(word);
      all += word + ";";
    }
    return all;
  }
  TextReader reader;
};

TEST_F(TextReaderSources, ReadsPlainGzipAndCommandSourcesAgainFromTheStart) {
  const std::string plain = write("data", "a b\nc\n");
  const std::string packed = write("data x.tar.gz", "");
  ASSERT_EQ(std::system(("printf 'a b\\nc\\n' | gzip -c > '" + packed + "'").c_str()), 0);
  // The same reader opens each source in turn, the first two twice.
  for (const std::string& name : {plain, packed, "<cat '" + plain + "'", plain, packed}) {
    reader.open(name);
    EXPECT_EQ(read_all_words(), "a;b;c;") << name;
    EXPECT_EQ(reader.line_number, 3) << name;
    reader.close();
  }
}

TEST_F(TextReaderSources, OnlyALastGzExtensionMeansGzip) {
  for (const char* name : {"data.GZ", "data.gz.txt", "datagz"}) {
    reader.open(write(name, "plain\n"));
    EXPECT_EQ(read_all_words(), "plain;") << name;
    reader.close();
  }
}

TEST_F(TextReaderSources, MissingFilesAndDirectoriesAreReported) {
  EXPECT_TRUE(is_report(failure_of([&] { reader.open(folder + "/no.dat"); }),
                        "File " + folder + "/no.dat does not exist!\n"));
  EXPECT_TRUE(is_report(failure_of([&] { reader.open(folder + "/no.dat.gz"); }),
                        "File " + folder + "/no.dat.gz does not exist!\n"));
  EXPECT_TRUE(is_report(failure_of([&] { reader.open(folder); }),
                        "\nCannot open file " + folder + " !\n"));
}

TEST_F(TextReaderSources, GzipNameIsOneArgumentNotShellText) {
  const std::string tricky = write("-$(touch pwned); x 'q\".gz", "");
  ASSERT_EQ(std::system(("printf 'ok\\n' | gzip -c > " + test::shell_quote(tricky)).c_str()), 0);
  reader.open(tricky);
  EXPECT_EQ(read_all_words(), "ok;");
  EXPECT_FALSE(test::file_exists("pwned"));
  EXPECT_FALSE(test::file_exists(folder + "/pwned"));
}

}  // namespace
}  // namespace quorix
