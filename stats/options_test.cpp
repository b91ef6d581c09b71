/*
 * Checks ParseOptions by tables of command lines, and the help and version texts by pieces they
 * must hold. Parsed serves the command lines that should be accepted and returns their options for
 * comparison; those to be refused go to ParseOptions directly, and the whole message is compared.
 * Each command line is parsed into fresh options, so no case leans on another.
 */
#include "stats/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

StatsOptions Parsed(const std::vector<std::string_view>& arguments) {
  StatsOptions options;
  std::string error;
  // EXPECT rather than ASSERT, since ASSERT leaves the function without a value and does not
  // compile in one that returns something. After a refusal the test goes on with the options read
  // so far, and the failure shows the message.
  EXPECT_TRUE(ParseOptions(arguments, options, error)) << error;
  return options;
}

TEST(Options, ReadsTheLogsInAnyOrderWithTheOptions) {
  struct CommandLine {
    std::vector<std::string_view> arguments;
    std::vector<std::string> logPaths;
    std::optional<std::string> svgPath;
  };
  // The logs keep their order and repeats. An option takes the next argument as its value even
  // when that is "-", and after the first "--" even "--svg" and a second "--" are logs.
  const CommandLine cases[] = {
      {{}, {"zazn.txt"}, std::nullopt},
      {{"run.log"}, {"run.log"}, std::nullopt},
      {{"a.log", "b.log", "a.log"}, {"a.log", "b.log", "a.log"}, std::nullopt},
      {{"-"}, {"-"}, std::nullopt},
      {{"--svg", "chart.svg"}, {"zazn.txt"}, "chart.svg"},
      {{"--svg=chart.svg", "a.log", "b.log"}, {"a.log", "b.log"}, "chart.svg"},
      {{"a.log", "--svg", "chart.svg", "-"}, {"a.log", "-"}, "chart.svg"},
      {{"--svg=a=b.svg"}, {"zazn.txt"}, "a=b.svg"},
      {{"--svg", "-"}, {"zazn.txt"}, "-"},
      {{"--", "--svg", "-h", "-"}, {"--svg", "-h", "-"}, std::nullopt},
      {{"--svg", "c.svg", "--", "--", "x"}, {"--", "x"}, "c.svg"},
  };
  for (const CommandLine& line : cases) {
    const StatsOptions options = Parsed(line.arguments);
    // The arguments are printed because a failure's line number is the same for the whole table.
    EXPECT_EQ(options.logPaths, line.logPaths) << testing::PrintToString(line.arguments);
    EXPECT_EQ(options.svgPath, line.svgPath) << testing::PrintToString(line.arguments);
    EXPECT_FALSE(options.summary);
  }
}

TEST(Options, TakesValuesSeparateOrAfterAnEqualsSign) {
  // The two lists say the same thing in the two spellings, so one set of expectations serves both.
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--svg", "c.svg", "--from", "20", "--to", "300", "--jobs", "3", "--summary"},
           {"--svg=c.svg", "--from=20", "--to=300", "--jobs=3", "--summary"}}) {
    const StatsOptions options = Parsed(arguments);
    EXPECT_EQ(options.svgPath, "c.svg");
    EXPECT_EQ(options.fromTurn, 20U);
    EXPECT_EQ(options.toTurn, std::optional<std::uint64_t>(300));
    EXPECT_EQ(options.jobs, 3U);
    EXPECT_TRUE(options.summary);
  }
  const StatsOptions defaults = Parsed({});
  EXPECT_EQ(defaults.fromTurn, 1U);
  EXPECT_EQ(defaults.toTurn, std::nullopt);
  // 0 cannot be asked for, as --jobs starts at 1, so it is free to mean that no number was given.
  EXPECT_EQ(defaults.jobs, 0U) << "one reader per processor";
}

TEST(Options, SweepReadsAFolderWithOrWithoutAChart) {
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--sweep", "exp", "--svg", "c.svg"}, {"--svg=c.svg", "--sweep=exp"}}) {
    const StatsOptions options = Parsed(arguments);
    EXPECT_EQ(options.sweep, "exp");
    EXPECT_EQ(options.svgPath, "c.svg");
  }
  EXPECT_EQ(Parsed({"--sweep", "-"}).sweep, "-") << "a folder named '-'";
  EXPECT_EQ(Parsed({"run.log"}).sweep, std::nullopt);
}

TEST(Options, AsksForHelpOrVersionInShortOrLongForm) {
  EXPECT_TRUE(Parsed({"--help"}).help);
  EXPECT_TRUE(Parsed({"run.log", "-h"}).help);
  EXPECT_TRUE(Parsed({"--version"}).version);
  EXPECT_TRUE(Parsed({"-V"}).version);
  EXPECT_FALSE(Parsed({"-V"}).help);
  // 15 is the length of "tarvolin-stats " with its blank; the version after it is left out, so a
  // new one does not break the test.
  EXPECT_EQ(VersionText().substr(0, 15), "tarvolin-stats ");
  EXPECT_TRUE(VersionText().ends_with("\n"));
}

TEST(Options, RefusesWhatItDoesNotKnowOrCannotUse) {
  struct Refused {
    std::vector<std::string_view> arguments;
    // Compared whole, so a change of wording in ParseOptions or its helpers must be made here too.
    std::string error;
  };
  // "--from 1" is refused without --svg although 1 is the default, since giving the option is what
  // counts. Twenty nines do not fit in 64 bits, so from_chars fails before the limits are
  // compared, with the same message. A repeat is named by its long form, while "-V=1" is named as
  // typed.
  const Refused cases[] = {
      {{"--png", "x"}, "unknown option '--png'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--png=x"}, "unknown option '--png=x'"},
      {{"run.log", "--svg"}, "option --svg needs a value"},
      {{"--svg="}, "option --svg needs a file name"},
      {{"--svg", "a.svg", "--svg=b.svg"}, "option --svg is given twice"},
      {{"--summary", "--summary"}, "option --summary is given twice"},
      {{"-h", "--help"}, "option --help is given twice"},
      {{"--summary=yes"}, "option --summary takes no value"},
      {{"-V=1"}, "option -V takes no value"},
      {{"--svg=c.svg", "--from", "0"},
       "option --from needs a whole number from 1 to " + std::to_string(kLargestTurnOption) +
           ", not '0'"},
      {{"--svg=c.svg", "--to", "+5"},
       "option --to needs a whole number from 1 to " + std::to_string(kLargestTurnOption) +
           ", not '+5'"},
      {{"--svg=c.svg", "--to=5x"},
       "option --to needs a whole number from 1 to " + std::to_string(kLargestTurnOption) +
           ", not '5x'"},
      {{"--svg=c.svg", "--to=99999999999999999999"},
       "option --to needs a whole number from 1 to " + std::to_string(kLargestTurnOption) +
           ", not '99999999999999999999'"},
      {{"--jobs", "0"}, "option --jobs needs a whole number from 1 to 1024, not '0'"},
      {{"--jobs="}, "option --jobs needs a whole number from 1 to 1024, not ''"},
      {{"--from", "5"}, "options --from and --to set the turns of the chart, and need --svg"},
      {{"--from", "1"}, "options --from and --to set the turns of the chart, and need --svg"},
      {{"--to=5", "a.log"}, "options --from and --to set the turns of the chart, and need --svg"},
      {{"--svg=c.svg", "--from=50", "--to=20"}, "option --to 20 comes before --from 50"},
      {{"-", "a.log", "-"}, "standard input ('-') can be read only once"},
      {{"--sweep"}, "option --sweep needs a value"},
      {{"--sweep="}, "option --sweep needs a folder"},
      {{"--sweep=a", "--sweep=b"}, "option --sweep is given twice"},
      {{"--sweep", "exp", "zazn.txt"},
       "option --sweep reads its folder's summary.csv, and takes no log ('zazn.txt')"},
      {{"--sweep", "exp", "--summary"}, "option --sweep does not go with --summary"},
      {{"--sweep", "exp", "--svg=c.svg", "--from=5"}, "option --sweep does not go with --from"},
      {{"--sweep", "exp", "--svg=c.svg", "--to=5"}, "option --sweep does not go with --to"},
      {{"--jobs=2", "--sweep", "exp"}, "option --sweep does not go with --jobs"},
  };
  for (const Refused& refused : cases) {
    StatsOptions options;
    std::string error;
    EXPECT_FALSE(ParseOptions(refused.arguments, options, error))
        << testing::PrintToString(refused.arguments);
    EXPECT_EQ(error, refused.error);
  }
}

TEST(Options, UsageNamesEveryOptionAndColumn) {
  for (const std::string_view piece :
       {"--summary", "--svg FILE", "--from T", "--to T", "--jobs J", "-h, --help", "-V, --version",
        "--svg=FILE", "empty without ants", "last_turn_1", "outcome", "\"-\" for standard",
        "--sweep DIR", "outcome_O_low", "last_turn_S_q1", "Wilson"}) {
    // Looks only for presence, not place, and a failure names the piece that was not found.
    EXPECT_NE(UsageText().find(piece), std::string_view::npos) << piece;
  }
}

}  // namespace
