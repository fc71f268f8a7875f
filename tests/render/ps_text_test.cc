// Escaping of user texts and their Symbol-font groups.
#include "render/ps_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quorix {
namespace {

// The font switches of a text shown at 2182 page units.
#define SYMBOL ") show /Symbol findfont 2182 ScaleFont setfont ("
#define HELVETICA ") show /Helvetica findfont 2182 ScaleFont setfont ("

struct EscapeCase {
  const char* text;
  int size;  // the font size in page units
  const char* show;
  const char* escaped;
  bool groups;
  double relative_x;
};

const EscapeCase escape_cases[] = {
    {"", 2182, "show", "", false, 0},
    {"a(b)", 2182, "show", "a\\(b\\)", false, 0},
    {"braces {x} stay", 2182, "show", "braces \\{x\\} stay", false, 0},
    {"\\251 2024 \\\\", 2182, "show", "\\251 2024 \\\\", false, 0},  // user escapes keep effect
    // A backslash that would escape the string's own parentheses is a backslash of its own: the
    // string still closes where it should.
    {"ends in \\", 2182, "show", "ends in \\\\", false, 0},
    {"a\\(b\\)", 2182, "show", "a\\\\\\(b\\\\\\)", false, 0},
    {"two \\\\(", 2182, "show", "two \\\\\\(", false, 0},
    {"{/Symbol a\\}x\\", 2182, "show", SYMBOL "a\\\\" HELVETICA "x\\\\", true, 0},
    {"Angle {/Symbol a} in degrees", 2182, "show",
     "Angle " SYMBOL "a" HELVETICA " in degrees", true, 0},
    {"{/Symbol+0.25 q}", 2182, "show", SYMBOL "q", true, 0.25},
    {"{/Symbol-0.1 w}x", 2182, "show", SYMBOL "w" HELVETICA "x", true, -0.1},
    {"{/Symbol {a}b}", 2182, "show", SYMBOL "\\{a\\}b", true, 0},
    {"x {/Symbol a", 2182, "show", "x \\{/Symbol a", false, 0},
    {"a{/Symbol", 2182, "show", "a\\{/Symbol", false, 0},
    {"a{/Symbol}", 2182, "show", "a\\{/Symbol\\}", false, 0},  // the brace is the dropped one
    {"a{/Symbol }", 2182, "show", "a" SYMBOL, true, 0},
    {"{/Symbol a}b{/Symbol c", 2182, "show", SYMBOL "a" HELVETICA "b\\{/Symbol c", true,
     0},
    // A position beyond the reals places the text at 0.
    {"{/Symbol+1e999 q}", 2182, "show", SYMBOL "q", true, 0},
    // The position number is taken out even when the group stays open.
    {"{/Symbol+0.3 a", 2182, "show", "\\{/Symbol a", false, 0.3},
    // After the first group, only "{/Symbol " with its blank starts a group.
    {"{/Symbol a}{/Symbol+0.5 b}", 2182, "show",
     SYMBOL "a" HELVETICA "\\{/Symbol+0.5 b\\}", true, 0},
    {"{/Symbol a} and {/Symbol b}!", 1636, "RotateShow",
     ") RotateShow /Symbol findfont 1636 ScaleFont setfont (a"
     ") RotateShow /Helvetica findfont 1636 ScaleFont setfont ( and "
     ") RotateShow /Symbol findfont 1636 ScaleFont setfont (b"
     ") RotateShow /Helvetica findfont 1636 ScaleFont setfont (!",
     true, 0},
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.text; }

class EscapePsText : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapePsText, GivesStringGroupsAndPosition) {
  const EscapeCase& c = GetParam();
  const EscapedText result = escape_ps_text(c.size, c.text, c.show);
  EXPECT_EQ(result.text, c.escaped);
  EXPECT_EQ(result.groups_found, c.groups);
  EXPECT_DOUBLE_EQ(result.relative_x, c.relative_x);
}

INSTANTIATE_TEST_SUITE_P(Table, EscapePsText, testing::ValuesIn(escape_cases));

}  // namespace
}  // namespace quorix
