// The hint after an unknown key of a keyword setup file that is close to a known one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/config.h"
#include "config/setup_keyword.h"
#include "test_reporter.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

// One row of the table. The test appends "END\n" to `keys` before reading. `errors` is the exact
// text the reporter must hold afterwards, and it is empty when nothing should be reported.
struct HintCase {
  const char* what;
  const char* keys;  // the setup file after its version line, before END
  const char* errors;
};

// Lets gtest name a failing parameter by its `what` text.
void PrintTo(const HintCase& c, std::ostream* out) { *out << c.what; }

// Each unknown label is reported upper-cased, and every further word on its line is reported as
// its own unknown label. A hint follows only a close key. In "one hint in a run", `label_z:` gets
// no hint even though `label_x:` is a key.
const HintCase hint_cases[] = {
    {"two letters swapped", "titel: x\n", "Unknown label: TITEL:\nhint: did you mean `title:`?\n"
                                      "Unknown label: X\n"},
    {"the colon left out", "rangeX 0 1\n",
     "Unknown label: RANGEX\nhint: did you mean `rangeX:`?\nUnknown label: 0\nUnknown label: 1\n"},
    {"another letter case", "TITLE: x\n",
     "Unknown label: TITLE:\nhint: did you mean `title:`?\nUnknown label: X\n"},
    {"two letters wrong", "lebal_x: x\n",
     "Unknown label: LEBAL_X:\nhint: did you mean `label_x:`?\nUnknown label: X\n"},
    {"a letter left out", "log: y\n",
     "Unknown label: LOG:\nhint: did you mean `logZ:`?\nUnknown label: Y\n"},
    {"one hint in a run", "titel: x\nlabel_z: y\n",
     "Unknown label: TITEL:\nhint: did you mean `title:`?\nUnknown label: X\n"
     "Unknown label: LABEL_Z:\nUnknown label: Y\n"},
    {"a word like no key", "Foo: 12\n", "Unknown label: FOO:\nUnknown label: 12\n"},
    {"three letters wrong", "tutle_y: x\n", "Unknown label: TUTLE_Y:\nUnknown label: X\n"},
    {"a short word", "x: 1\n", "Unknown label: X:\nUnknown label: 1\n"},
    {"two letters from a short key", "lo: y\n", "Unknown label: LO:\nUnknown label: Y\n"},
    {"known keys give no hint", "title: x\nlogZ: n\n", ""},
};

class SetupKeyHint : public testing::TestWithParam<HintCase> {};

// The reporter's whole text is compared, so the order and number of reports both matter, not just
// their presence.
TEST_P(SetupKeyHint, FollowsTheUnknownLabelReport) {
  const HintCase& c = GetParam();
  TextReader reader;
  // The appended END line closes the setup, as in a real file.
  reader.open_text(std::string(c.keys) + "END\n");
  Config config;
  test::RecordingReporter reporter;
  read_keyword_setup(reader, config, reporter);
  EXPECT_EQ(reporter.text(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Table, SetupKeyHint, testing::ValuesIn(hint_cases));

}  // namespace
}  // namespace quorix
