// Tests of settling a run's configuration: the words of the command line that decide safe mode and
// the present-day defaults before anything is read.
#include "config/settle.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_reporter.h"

namespace quorix {
namespace {

struct DecisionCase {
  std::vector<std::string> words;  ///< The command line after the program's name.
  bool safe;
  bool modern;
  const char* title;  ///< What the option scanner made the title.
  const char* label_y;
};

void PrintTo(const DecisionCase& c, std::ostream* out) {
  for (const std::string& word : c.words) *out << word << ' ';
}

// --safe counts wherever it stands, even where an option takes it as its value: a word that was
// meant to make the run safe never leaves it unsafe. --modern counts only where the options are
// read as options: an option's value is no option.
const DecisionCase decision_cases[] = {
    {{"-i", "d"}, false, false, "", ""},
    {{"--safe", "-i", "d"}, true, false, "", ""},
    {{"-i", "d", "-T", "--safe"}, true, false, "--safe", ""},
    {{"-i", "d", "-L", "x", "--safe", "-o", "o.ps"}, true, false, "", "--safe"},
    {{"-i", "d", "--colorbar-label", "--safe"}, true, false, "", ""},
    {{"-i", "d", "--", "--safe"}, true, false, "", ""},
    {{"--modern", "-i", "d"}, false, true, "", ""},
    {{"-i", "d", "--modern"}, false, true, "", ""},
    {{"-i", "d", "-Tx", "--modern"}, false, true, "x", ""},
    {{"-i", "d", "-T", "--modern"}, false, false, "--modern", ""},
    {{"-i", "d", "-L", "x", "--modern"}, false, false, "", "--modern"},
    {{"-i", "d", "-N", "y", "0", "1", "--modern"}, false, true, "", ""},
    {{"-i", "d", "--colorbar-label", "--modern"}, false, false, "", ""},
    {{"-i", "d", "--", "--modern"}, false, false, "", ""},
    {{"-i", "d", "stray", "--modern"}, false, false, "", ""},
    {{"-i", "--modern"}, false, false, "", ""},
    {{"-T", "--safe", "-i", "d", "-T", "--modern", "--safe"}, true, false, "--modern", ""},
};

class SettleDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(SettleDecision, SafeAnywhereModernOnlyAsAnOption) {
  const DecisionCase& c = GetParam();
  ArgumentList command_line{"quorix"};
  command_line.insert(command_line.end(), c.words.begin(), c.words.end());
  const SettledConfig settled = settle_configuration(command_line, test::no_reporter());
  const Config& config = settled.config;
  EXPECT_EQ(config.run.safe, c.safe);
  EXPECT_EQ(config.run.modern, c.modern);
  // The defaults themselves, not only the mark: the palette is --modern's alone here.
  EXPECT_EQ(config.map.palette.has_value(), c.modern);
  EXPECT_EQ(config.texts.title, c.title);
  EXPECT_EQ(config.texts.label_y, c.label_y);
}

INSTANTIATE_TEST_SUITE_P(Table, SettleDecision, testing::ValuesIn(decision_cases));

}  // namespace
}  // namespace quorix
