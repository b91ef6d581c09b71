/*
 * Checks the text form of the rules from both sides: what is accepted, the exact words of each
 * refusal, and that written rules read back as equal ones. The cases are tables in which an empty
 * problem means success. Every refusal is also checked to leave the rules at their defaults, so a
 * setting or a file takes effect whole or not at all.
 */
#include "ants/rules_text.h"

#include <gtest/gtest.h>

namespace ants {
namespace {

TEST(SetRule, TakesWholeNumbersWithinEachRulesRangeAndNamesWhatIsWrong) {
  struct Case {
    std::string_view name;
    std::string_view value;
    std::string_view problem;  // empty: the value is taken
  };
  // Ranges are tried at their ends and one step outside them. The 23-digit number does not fit 64
  // bits and must still be refused as out of range, not wrapped into it. A sign, a blank or an
  // exponent is refused too: SetRule does not trim, that is left to the reader of files.
  const Case cases[] = {
      {"food_per_turn", "0", ""},
      {"food_per_turn", "255", ""},
      {"food_per_turn", "256", "food_per_turn needs a whole number from 0 to 255, not '256'"},
      {"food_tries", "0", "food_tries needs a whole number from 1 to 255, not '0'"},
      {"pregnancy", "250", ""},
      {"pregnancy", "251", "pregnancy needs a whole number from 1 to 250, not '251'"},
      {"map_walls", "65535", ""},
      {"map_walls", "1", "map_walls needs a whole number from 2 to 65535, not '1'"},
      {"max_age", "99999999999999999999999",
       "max_age needs a whole number from 1 to 254, not "
       "'99999999999999999999999'"},
      {"max_age", "-1", "max_age needs a whole number from 1 to 254, not '-1'"},
      {"max_age", "+60", "max_age needs a whole number from 1 to 254, not '+60'"},
      {"max_age", " 60", "max_age needs a whole number from 1 to 254, not ' 60'"},
      {"max_age", "6e1", "max_age needs a whole number from 1 to 254, not '6e1'"},
      {"max_age", "", "max_age needs a whole number from 1 to 254, not ''"},
      {"maxage", "60", "there is no rule 'maxage' (tarvolin --show-rules lists them)"},
      {"MAX_AGE", "60", "there is no rule 'MAX_AGE' (tarvolin --show-rules lists them)"},
  };
  for (const Case& c : cases) {
    Rules rules;
    std::string problem = SetRule(rules, c.name, c.value);
    EXPECT_EQ(problem, c.problem) << c.name << "=" << c.value;
    if (c.problem.empty()) {
      // FindRule can be dereferenced here because a value is taken only for a known name.
      // Comparing as text works since the accepted values have no leading zeros.
      EXPECT_EQ(std::to_string(rules.*FindRule(c.name)->value), c.value);
    } else {
      EXPECT_EQ(rules, Rules{}) << "a refused value changes nothing";
    }
  }
}

TEST(RulesFileText, ReadsBackAsTheSameRulesAndNamesEachRuleOnce) {
  Rules changed;
  changed.food_per_turn = 30;
  changed.max_age = 254;
  changed.map_ants = 65535;
  // The defaults alone would not show whether a value in effect is written or just its default, so
  // a changed set goes through as well.
  for (const Rules& rules : {Rules{}, changed}) {
    std::string text = RulesFileText(rules);
    Rules read;
    read.upkeep = 7;  // every rule is in the text, so nothing is left of what was there
    EXPECT_EQ(ReadRulesText(read, text, "my.rules"), "");
    EXPECT_EQ(read, rules);
    for (const RuleDescription& rule : RuleDescriptions()) {
      // The newline in front and the " = " behind match only a whole setting line, not the same
      // word within a comment.
      std::string line = "\n" + std::string(rule.name) + " = ";
      // First and last match being equal also holds when there is none, so the next line rules
      // that out.
      EXPECT_EQ(text.find(line), text.rfind(line)) << rule.name;
      EXPECT_NE(text.find(line), std::string::npos) << rule.name;
    }
  }
  EXPECT_NE(RulesFileText(Rules{}).find("# energy an ant gains by eating food (default 15, from 0 "
                                        "to 254)\nfood_energy = 15\n"),
            std::string::npos);
}

TEST(ReadRulesText, TakesBlanksCommentsAndLineEndsAndRefusesWithTheFileAndLine) {
  struct Case {
    std::string_view text;
    std::string_view problem;
  };
  // A comment is known by the first character of its line only: '#' after a value belongs to the
  // value and spoils it. Blank and comment lines count towards the line number, so the bad third
  // line is reported as 3.
  const Case cases[] = {
      {"", ""},
      {"# only a comment\n\n   \n", ""},
      {"max_age = 60\r\n  # indented comment\r\n\tfood_per_turn=4", ""},
      {"max_age = 60\nmax_age = 61\n", "my.rules:2: max_age is set twice"},
      {"\n\nmax_age = x\n", "my.rules:3: max_age needs a whole number from 1 to 254, not 'x'"},
      {"max_age 60\n", "my.rules:1: a line needs 'name = value' or '#' in front, not 'max_age 60'"},
      {"age = 60\n", "my.rules:1: there is no rule 'age' (tarvolin --show-rules lists them)"},
      {"max_age = 60 # sixty\n",
       "my.rules:1: max_age needs a whole number from 1 to 254, not '60 # sixty'"},
  };
  for (const Case& c : cases) {
    Rules rules;
    EXPECT_EQ(ReadRulesText(rules, c.text, "my.rules"), c.problem) << c.text;
    if (c.problem.empty()) {
      // Each accepted text either sets max_age to 60 or does not name it, which leaves the default
      // of 45.
      EXPECT_EQ(rules.max_age, c.text.find("max_age") == c.text.npos ? 45 : 60) << c.text;
    } else {
      // In the text that sets max_age twice the first line is good by itself, yet its 60 must not
      // reach the caller's rules.
      EXPECT_EQ(rules, Rules{}) << "a refused file changes nothing: " << c.text;
    }
  }
}

TEST(RuleOptions, NamesOnlyTheRulesOffTheirDefaultsInTheFormSetTakes) {
  EXPECT_EQ(RuleOptions(Rules{}), "");
  Rules rules;
  rules.fear_limit = 0;
  rules.food_per_turn = 30;
  // fear_limit was set first but comes second, as the order is the table's.
  EXPECT_EQ(RuleOptions(rules), " --set food_per_turn=30 --set fear_limit=0");
  Rules again;
  // The options' values are fed back through SetRule, to show that what is printed for a run also
  // recreates its rules.
  for (std::string_view option : {"food_per_turn=30", "fear_limit=0"}) {
    std::size_t equals = option.find('=');
    EXPECT_EQ(SetRule(again, option.substr(0, equals), option.substr(equals + 1)), "");
  }
  EXPECT_EQ(again, rules);
}

}  // namespace
}  // namespace ants
