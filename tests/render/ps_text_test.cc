// Escaping of user texts and their Symbol-font groups.
#include "render/ps_text.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quorix {
namespace {

// On the default page the nominal sizes 6000 and 4500 give the font sizes 2182 and 1636.
#define SYMBOL_6000 ") show /Symbol findfont 2182 ScaleFont setfont ("
#define HELVETICA_6000 ") show /Helvetica findfont 2182 ScaleFont setfont ("

struct EscapeCase {
  const char* text;
  int size;
  const char* show;
  const char* escaped;
  bool groups;
  double relative_x;
};

const EscapeCase escape_cases[] = {
    {"", 6000, "show", "", false, 0},
    {"a(b)", 6000, "show", "a\\(b\\)", false, 0},
    {"braces {x} stay", 6000, "show", "braces \\{x\\} stay", false, 0},
    {"\\251 2024 \\\\", 6000, "show", "\\251 2024 \\\\", false, 0},  // user escapes keep effect
    // A backslash that would escape the string's own parentheses is a backslash of its own: the
    // string still closes where it should.
    {"ends in \\", 6000, "show", "ends in \\\\", false, 0},
    {"a\\(b\\)", 6000, "show", "a\\\\\\(b\\\\\\)", false, 0},
    {"two \\\\(", 6000, "show", "two \\\\\\(", false, 0},
    {"{/Symbol a\\}x\\", 6000, "show", SYMBOL_6000 "a\\\\" HELVETICA_6000 "x\\\\", true, 0},
    {"Angle {/Symbol a} in degrees", 6000, "show",
     "Angle " SYMBOL_6000 "a" HELVETICA_6000 " in degrees", true, 0},
    {"{/Symbol+0.25 q}", 6000, "show", SYMBOL_6000 "q", true, 0.25},
    {"{/Symbol-0.1 w}x", 6000, "show", SYMBOL_6000 "w" HELVETICA_6000 "x", true, -0.1},
    {"{/Symbol {a}b}", 6000, "show", SYMBOL_6000 "\\{a\\}b", true, 0},
    {"x {/Symbol a", 6000, "show", "x \\{/Symbol a", false, 0},
    {"a{/Symbol", 6000, "show", "a\\{/Symbol", false, 0},
    {"a{/Symbol}", 6000, "show", "a\\{/Symbol\\}", false, 0},  // the brace is the dropped one
    {"a{/Symbol }", 6000, "show", "a" SYMBOL_6000, true, 0},
    {"{/Symbol a}b{/Symbol c", 6000, "show", SYMBOL_6000 "a" HELVETICA_6000 "b\\{/Symbol c", true,
     0},
    // The position number is taken out even when the group stays open.
    {"{/Symbol+0.3 a", 6000, "show", "\\{/Symbol a", false, 0.3},
    // After the first group, only "{/Symbol " with its blank starts a group.
    {"{/Symbol a}{/Symbol+0.5 b}", 6000, "show",
     SYMBOL_6000 "a" HELVETICA_6000 "\\{/Symbol+0.5 b\\}", true, 0},
    {"{/Symbol a} and {/Symbol b}!", 4500, "RotateShow",
     ") RotateShow /Symbol findfont 1636 ScaleFont setfont (a"
     ") RotateShow /Helvetica findfont 1636 ScaleFont setfont ( and "
     ") RotateShow /Symbol findfont 1636 ScaleFont setfont (b"
     ") RotateShow /Helvetica findfont 1636 ScaleFont setfont (!",
     true, 0},
};

class EscapePsText : public testing::TestWithParam<EscapeCase> {
 protected:
  void SetUp() override {
    test::reset_globals();
    test::derive_default_layout();
  }
};

TEST_P(EscapePsText, GivesStringGroupsAndPosition) {
  const EscapeCase& c = GetParam();
  const EscapedText result = escape_ps_text(c.size, c.text, c.show);
  EXPECT_EQ(result.text, c.escaped) << c.text;
  EXPECT_EQ(result.groups_found, c.groups) << c.text;
  EXPECT_DOUBLE_EQ(result.relative_x, c.relative_x) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, EscapePsText, testing::ValuesIn(escape_cases));

}  // namespace
}  // namespace quorix
