// The rules on the command line: --set, --rules FILE and --show-rules, in every mode.
#include <gtest/gtest.h>

#include <fstream>

#include "driver/options.h"
#include "tests/support/scratch_folder.h"

namespace driver {
namespace {

// Each case also checks the rule it does not set, which must keep its default: 2 for
// food_per_turn, 45 for max_age. The values include the ends of the range of max_age, 1 and 254.
TEST(RuleOptions, SetRulesInEveryModeEachOnce) {
  struct Case {
    std::vector<std::string_view> arguments;
    uint16_t foodPerTurn;
    uint16_t maxAge;
  };
  const Case cases[] = {
      {{"--set", "food_per_turn=30"}, 30, 45},
      {{"--set=max_age=60", "--set", "food_per_turn=0"}, 0, 60},
      {{"--headless", "--turns", "5", "--set", "max_age=254"}, 2, 254},
      {{"--headless", "--turns", "5", "--seeds", "1-3", "--out", "e", "--set", "max_age=1"}, 2, 1},
      {{"--show-rules", "--set", "food_per_turn=255"}, 255, 45},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.error, "") << c.arguments.back();
    EXPECT_EQ(parsed.commandLine.rules.food_per_turn, c.foodPerTurn) << c.arguments.back();
    EXPECT_EQ(parsed.commandLine.rules.max_age, c.maxAge) << c.arguments.back();
  }
}

TEST(RuleOptions, BadSettingsAreRefusedNamingTheRuleAndItsRange) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view error;
  };
  // 255 is one past the largest max_age. A rule given twice is refused even though 50 and 51 are
  // both in range, so neither silently wins.
  const Case cases[] = {
      {{"--set", "max_age=255"},
       "tarvolin: --set: max_age needs a whole number from 1 to 254, "
       "not '255'"},
      {{"--set", "max_age"}, "tarvolin: --set needs NAME=VALUE, not 'max_age'"},
      {{"--set"}, "tarvolin: --set needs a value"},
      {{"--set", "speed=3"},
       "tarvolin: --set: there is no rule 'speed' (tarvolin --show-rules "
       "lists them)"},
      {{"--set", "max_age=50", "--set", "max_age=51"}, "tarvolin: --set max_age is given twice"},
      {{"--rules", "a", "--rules", "b"}, "tarvolin: --rules is given twice"},
      {{"--show-rules=yes"}, "tarvolin: --show-rules takes no value"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // The table holds only the first line of each message; the second is the same for all. The
    // whole text must match, unlike in BadVariationsAreRefused.
    EXPECT_EQ(parsed.error, std::string(c.error) + "\nTry 'tarvolin --help'.")
        << c.arguments.front();
  }
}

// A list may mix single values and stepped ranges, and comes back in rising order: 0-20/5 gives 0,
// 5, 10, 15 and 20, and 12 falls between 10 and 15. A --set of a rule that is not varied may stand
// beside it.
TEST(RuleOptions, VaryTakesARulesValuesInOrderEachOnce) {
  ParsedCommandLine parsed =
      ParseCommandLine({"--headless", "--turns", "5", "--seeds", "1-3", "--out", "e", "--vary",
                        "food_per_turn=12,0-20/5", "--vary=max_age=90,45", "--set", "upkeep=2"});
  ASSERT_EQ(parsed.error, "");
  const std::vector<RuleVariation>& varied = parsed.commandLine.variations;
  // An assertion that stops the test, since the lines below index both entries.
  ASSERT_EQ(varied.size(), 2u);
  EXPECT_EQ(varied[0].name, "food_per_turn");
  EXPECT_EQ(varied[0].values, (std::vector<uint16_t>{0, 5, 10, 12, 15, 20}));
  EXPECT_EQ(varied[1].values, (std::vector<uint16_t>{45, 90}));
}

TEST(RuleOptions, BadVariationsAreRefused) {
  // A complete experiment that is good by itself, so the error can come only from what a case
  // appends.
  const std::vector<std::string_view> experiment = {"--headless", "--turns", "5", "--seeds",
                                                    "1-3",        "--out",   "e"};
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view error;
  };
  // The lists fail in different ways: values outside 1 to 254, a step of 0, a range that runs
  // downwards, a step without a range. 40-60/10 gives 40, 50 and 60, so the single 50 before it is
  // a duplicate.
  const Case cases[] = {
      {{"--vary", "max_age=0-300/50"},
       "--vary max_age needs a list such as 4, 0-40/5 or "
       "1,5,9-12 of values from 1 to 254, not 0-300/50"},
      {{"--vary", "max_age=40-50/0"}, "--vary max_age needs a list"},
      {{"--vary", "max_age=50-40"}, "--vary max_age needs a list"},
      {{"--vary", "max_age=4/2"}, "--vary max_age needs a list"},
      {{"--vary", "max_age=50,40-60/10"}, "--vary max_age names 50 more than once"},
      {{"--vary", "speed=1,2"}, "--vary needs RULE=LIST with a rule of tarvolin --show-rules"},
      {{"--vary", "max_age=50", "--vary", "max_age=60"}, "--vary max_age is given twice"},
      {{"--vary", "max_age=50,60", "--set", "max_age=70"},
       "--vary max_age and --set max_age do not go together"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments = experiment;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ParsedCommandLine parsed = ParseCommandLine(arguments);
    // rfind from position 0 can match only at the start, so this is a prefix test, and a case may
    // give just the beginning of its message.
    EXPECT_EQ(parsed.error.rfind("tarvolin: " + std::string(c.error), 0), 0u)
        << c.arguments.back() << ": " << parsed.error;
  }
  // Without --seeds this is a single headless run, where even a good --vary is refused.
  ParsedCommandLine single =
      ParseCommandLine({"--headless", "--turns", "5", "--vary", "max_age=5"});
  EXPECT_EQ(single.error.rfind("tarvolin: --vary belongs to an experiment", 0), 0u) << single.error;
}

TEST(RuleOptions, ShowRulesAsksForNothingElse) {
  // --headless stands here with neither --turns nor --seeds, and the line is still accepted.
  ParsedCommandLine parsed = ParseCommandLine({"--show-rules", "--headless"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.commandLine.showRules);
}

class RulesFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of its statement,
  // so the file is complete before its path is returned. Each call replaces the file of the one
  // before.
  std::string Write(const std::string& text) {
    std::string path = folder_.Path("my.rules");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  support::ScratchFolder folder_;
};

TEST_F(RulesFileTest, TheFileLiesUnderEverySet) {
  // max_age is set only here and stays 60. The other two are also given by --set, once before
  // --rules and once after it, and both times --set wins over the file.
  std::string path = Write("max_age = 60\nfood_per_turn = 7\nupkeep = 3\n");
  ParsedCommandLine parsed =
      ParseCommandLine({"--set", "food_per_turn=9", "--rules", path, "--set", "upkeep=1"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(ReadRulesFile(parsed.commandLine), "");
  const ants::Rules& rules = parsed.commandLine.rules;
  EXPECT_EQ(rules.max_age, 60);
  EXPECT_EQ(rules.food_per_turn, 9);
  // ReadRulesFile applies each setting again by name, so a value equal to the default is not
  // mistaken for one not given.
  EXPECT_EQ(rules.upkeep, 1) << "a --set of the default still overrides the file";
}

TEST_F(RulesFileTest, ABadFileIsRefusedWithItsNameAndLine) {
  struct Case {
    std::string text;
    std::string error;  // after the file's path
  };
  const Case cases[] = {
      {"# rules\n\nmax_age = 0\n", ":3: max_age needs a whole number from 1 to 254, not '0'"},
      {"max_age = 60\nmax_age = 60\n", ":2: max_age is set twice"},
      {"[rules]\n", ":1: a line needs 'name = value' or '#' in front, not '[rules]'"},
      {std::string(70000, '#'), "' is larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.text);
    ParsedCommandLine parsed = ParseCommandLine({"--rules", path, "--set", "food_per_turn=5"});
    // Parsing only notes the path, so a bad file shows up first in ReadRulesFile.
    ASSERT_EQ(parsed.error, "");
    std::string error = ReadRulesFile(parsed.commandLine);
    EXPECT_NE(error.find(c.error + "\nTry 'tarvolin --help'."), std::string::npos) << error;
    EXPECT_EQ(parsed.commandLine.rules.max_age, 45) << "nothing of a refused file is taken";
  }
  ParsedCommandLine missing = ParseCommandLine({"--rules", folder_.Path("none.rules")});
  EXPECT_EQ(ReadRulesFile(missing.commandLine),
            "tarvolin: cannot read the rules file '" + folder_.Path("none.rules") +
                "': No such file or directory\nTry 'tarvolin --help'.");
}

}  // namespace
}  // namespace driver
