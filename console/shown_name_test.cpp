/*
 * Compares names with their shown form, from plain text through control characters to broken
 * UTF-8, and checks when QuotedName uses ordinary quotes.
 */
#include "console/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct NameCase {
  std::string name;
  std::string shown;
};

TEST(ShownName, ControlsAndBadBytesAreQuotedAndTextStaysAsItIs) {
  // A quote or a backslash alone leaves a name unquoted, but both are escaped in the last row,
  // where a newline forces the quoting. The name with a zero byte needs its length given, and one
  // literal is split because \x9b would otherwise take the following 2 as another hexadecimal
  // digit.
  const NameCase cases[] = {
      {"zazn.txt", "zazn.txt"},
      {"runs/seed 7/zazn.txt", "runs/seed 7/zazn.txt"},
      {"mapa-\xc3\xa9t\xc3\xa9.txt", "mapa-\xc3\xa9t\xc3\xa9.txt"},  // é as UTF-8
      {"it's", "it's"},
      {"back\\slash", "back\\slash"},
      {"", ""},
      {"x\x1b]2;PWNED\a", "$'x\\x1b]2;PWNED\\a'"},
      {"a\nb", "$'a\\nb'"},
      {"tab\there\r", "$'tab\\there\\r'"},
      {std::string("nul\0end", 7), "$'nul\\x00end'"},
      {"del\x7f", "$'del\\x7f'"},
      {"log\xff.txt", "$'log\\xff.txt'"},
      {"c1\xc2\x9b"
       "2J",
       "$'c1\\xc2\\x9b2J'"},                  // CSI of the C1 set
      {"cut\xc3", "$'cut\\xc3'"},             // a character cut short
      {"over\xc0\xaf", "$'over\\xc0\\xaf'"},  // an overlong slash
      {"surrogate\xed\xa0\x80", "$'surrogate\\xed\\xa0\\x80'"},
      {"\xc3\xa9\n'\\", "$'\xc3\xa9\\n\\'\\\\'"},  // text kept, quote and backslash escaped
  };
  for (const NameCase& example : cases) {
    EXPECT_EQ(ShownName(example.name), example.shown) << example.shown;
  }
}

TEST(ShownName, QuotedNamesTakeTheShellsQuotesOnlyWhenTheyNeedThem) {
  EXPECT_EQ(QuotedName("later"), "'later'");
  // An empty name has nothing to escape, yet its quotes still show that it is there.
  EXPECT_EQ(QuotedName(""), "''");
  EXPECT_EQ(QuotedName("a\nb"), "$'a\\nb'");
}

}  // namespace
}  // namespace console
