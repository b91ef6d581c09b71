/*
 * Checks the command line rules and the texts for the user through the public functions alone,
 * with no terminal or files. The larger tests are tables: each row holds an input and what should
 * come of it, and one loop runs them all, so a new rule usually needs just a new row. The failure
 * messages carry the row's arguments or the text produced, because the failing line is the same
 * for all rows.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

namespace driver {
namespace {

TEST(CommandLine, NoArgumentsIsTheInteractiveProgram) {
  ParsedCommandLine parsed = ParseCommandLine({});
  EXPECT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.commandLine.headless);
  EXPECT_FALSE(parsed.commandLine.seed.has_value());
  EXPECT_FALSE(parsed.commandLine.turnLimit.has_value());
  // Written as a number instead of the constant, so that changing the default fails here and has
  // to be deliberate.
  EXPECT_EQ(parsed.commandLine.delayMilliseconds, 750);
  EXPECT_FALSE(parsed.commandLine.showHelp);
  EXPECT_FALSE(parsed.commandLine.showVersion);
  EXPECT_FALSE(parsed.commandLine.noPanel);
}

// Tries the flag alone, among other options and in a headless run, since it is accepted in each
// and must not disturb its neighbours. The rows have 1, 5 and 4 arguments, so the size in a
// failure message tells which one failed.
TEST(CommandLine, NoPanelLeavesTheSidePanelOutOfAnyRun) {
  for (std::vector<std::string_view> arguments : {std::vector<std::string_view>{"--no-panel"},
                                                  {"--seed", "3", "--no-panel", "--delay", "9"},
                                                  {"--headless", "--turns", "2", "--no-panel"}}) {
    ParsedCommandLine parsed = ParseCommandLine(arguments);
    EXPECT_EQ(parsed.error, "") << arguments.size();
    EXPECT_TRUE(parsed.commandLine.noPanel) << arguments.size();
  }
}

// Covers both ways of giving a value, both ends of the number ranges and different orders of
// options. Each row lists all the fields compared, so an option that changes a field it should
// leave alone is noticed too.
TEST(CommandLine, GoodOptionsAreTaken) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool headless;
    std::optional<uint32_t> seed;
    // The pause after parsing, not just what --delay said: 750 in an interactive row without
    // --delay, 0 in a headless one.
    uint16_t delay;
    std::optional<uint64_t> turns;
  };
  // The largest values sit exactly on their limits; the table of bad command lines holds the
  // values one above. "007" must read as 7, and a closing "--" with nothing after it is no fault.
  const Case cases[] = {
      {{"--seed", "1234567890"}, false, 1234567890u, 750, std::nullopt},
      {{"--seed=0"}, false, 0u, 750, std::nullopt},
      {{"--seed", "4294967295"}, false, 4294967295u, 750, std::nullopt},
      {{"--delay", "0"}, false, std::nullopt, 0, std::nullopt},
      {{"--delay=60000"}, false, std::nullopt, 60000, std::nullopt},
      {{"--turns", "0"}, false, std::nullopt, 750, 0u},
      {{"--turns", "4294967295"}, false, std::nullopt, 750, 4294967295u},
      {{"--turns", "18446744073709551615"}, false, std::nullopt, 750, 18446744073709551615u},
      {{"--headless", "--turns", "100"}, true, std::nullopt, 0, 100u},
      {{"--turns=5", "--headless", "--delay", "20"}, true, std::nullopt, 20, 5u},
      {{"--headless", "--seed", "007", "--turns", "3"}, true, 7u, 0, 3u},
      {{"--"}, false, std::nullopt, 750, std::nullopt},
      {{"--seed", "5", "--"}, false, 5u, 750, std::nullopt},
      {{"--headless", "--turns", "2", "--"}, true, std::nullopt, 0, 2u},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    std::string shown;
    for (std::string_view argument : c.arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(parsed.error, "") << shown;
    EXPECT_EQ(parsed.commandLine.headless, c.headless) << shown;
    // Optionals are compared whole, so a row with nullopt also proves that the option was left
    // unset, which is different from 0.
    EXPECT_EQ(parsed.commandLine.seed, c.seed) << shown;
    EXPECT_EQ(parsed.commandLine.delayMilliseconds, c.delay) << shown;
    EXPECT_EQ(parsed.commandLine.turnLimit, c.turns) << shown;
  }
}

TEST(CommandLine, BadCommandLinesGiveOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string_view> arguments;
    // A part of the message that must appear in its first line. Where the row gives only the
    // quoted value, the words around it are free to change.
    std::string_view named;
  };
  // The rows near the top pin down how arguments are split: short options are not bundled ("-hV")
  // and take no "=", and "--" right after --seed is its value, while anywhere else it ends the
  // options. When an option is repeated, the message names the spelling used the second time.
  const Case cases[] = {
      {{"--speed", "3"}, "unknown option '--speed'"},
      {{"-s"}, "unknown option '-s'"},
      {{"-hV"}, "unknown option '-hV'"},
      {{"-h=1"}, "unknown option '-h=1'"},
      {{"mapa.txt"}, "unexpected argument 'mapa.txt'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--", "--seed", "1"}, "unexpected argument '--seed'"},
      {{"--", "--"}, "unexpected argument '--'"},
      {{"--seed", "1", "--", "--help"}, "unexpected argument '--help'"},
      {{"--seed", "--"}, "--seed needs a whole number from 0 to 4294967295, not '--'"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "abc"}, "--seed needs a whole number from 0 to 4294967295, not 'abc'"},
      {{"--seed", "4294967296"}, "not '4294967296'"},
      {{"--seed", "-1"}, "not '-1'"},
      {{"--seed", "+1"}, "not '+1'"},
      {{"--seed", "12x"}, "not '12x'"},
      {{"--seed", " 12"}, "not ' 12'"},
      {{"--seed="}, "not ''"},
      {{"--delay", "60001"}, "--delay needs a whole number from 0 to 60000, not '60001'"},
      {{"--delay", "1.5"}, "not '1.5'"},
      {{"--turns", "18446744073709551616"}, "--turns needs a whole number"},
      {{"--turns"}, "--turns needs a value"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
      {{"--delay", "1", "--delay", "1"}, "--delay is given twice"},
      {{"--headless", "--headless", "--turns", "1"}, "--headless is given twice"},
      {{"--headless=yes", "--turns", "1"}, "--headless takes no value"},
      {{"--no-panel", "--no-panel"}, "--no-panel is given twice"},
      {{"--no-panel=1"}, "--no-panel takes no value"},
      {{"--headless"}, "--headless needs --turns N"},
      {{"--headless", "--delay", "5"}, "--headless needs --turns N"},
      {{"-h", "--help"}, "--help is given twice"},
      {{"--version", "-V"}, "-V is given twice"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    std::string shown;
    for (std::string_view argument : c.arguments) shown += std::string(argument) + " ";
    std::size_t lineEnd = parsed.error.find('\n');
    // An ASSERT, since the lines below cut the message at lineEnd. It leaves the whole test, so
    // the rows after a failing one are not tried.
    ASSERT_NE(lineEnd, std::string::npos) << shown << "-> " << parsed.error;
    // A view into parsed.error, which lives until the end of this pass of the loop.
    std::string_view message = std::string_view(parsed.error).substr(0, lineEnd);
    EXPECT_NE(message.find(c.named), std::string::npos) << shown << "-> " << parsed.error;
    EXPECT_TRUE(message.starts_with("tarvolin: ")) << shown;
    // Compares all that follows the first line, so a closing line end or a third line would fail
    // as well.
    EXPECT_EQ(parsed.error.substr(lineEnd + 1), "Try 'tarvolin --help'.") << shown;
  }
}

// Each pair of spellings must set its own flag and leave the other one clear.
TEST(CommandLine, HelpAndVersionAreRequestsNotRuns) {
  for (std::string_view option : {"--help", "-h"}) {
    ParsedCommandLine help = ParseCommandLine({option});
    EXPECT_EQ(help.error, "") << option;
    EXPECT_TRUE(help.commandLine.showHelp) << option;
    EXPECT_FALSE(help.commandLine.showVersion) << option;
  }
  for (std::string_view option : {"--version", "-V"}) {
    ParsedCommandLine version = ParseCommandLine({option});
    EXPECT_EQ(version.error, "") << option;
    EXPECT_TRUE(version.commandLine.showVersion) << option;
    EXPECT_FALSE(version.commandLine.showHelp) << option;
  }
  ParsedCommandLine helpHeadless = ParseCommandLine({"--headless", "--help"});
  EXPECT_EQ(helpHeadless.error, "") << "asking for help needs no --turns";
  // Help waives only the rules between options; an argument that is wrong in itself is still
  // reported.
  ParsedCommandLine helpWithJunk = ParseCommandLine({"--help", "--bogus"});
  EXPECT_NE(helpWithJunk.error, "");
}

TEST(CommandLine, HelpTextNamesEveryOptionAndKey) {
  std::string help = HelpText();
  for (std::string_view option : {"--seed N", "--delay MS", "--turns N", "--headless", "--no-panel",
                                  "-h, --help", "-V, --version", "--option=VALUE", "-- ends"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // The blank after each key matters: together with the line start searched for below it keeps "i"
  // and "q" from matching inside a word.
  for (std::string_view key :
       {"Enter ", "any key ", "w a d x ", "i ", "q ", "any other key ", "Ctrl-C "}) {
    // Looks for the key at the start of a line indented by two blanks, which is how the help lists
    // its keys.
    EXPECT_NE(help.find("\n  " + std::string(key)), std::string::npos) << key;
  }
  // Measures each line without its line end, and 80 characters still pass. Text after the last
  // line end would not be measured, so the help has to end with one.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != help.npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  EXPECT_TRUE(VersionText().starts_with("tarvolin "));
}

TEST(TitleScreen, HowToPlayFitsBelowTheTitleInPlainText) {
  std::string all;
  // Starts at the title's row, so the first help line must lie below it. The strict comparison in
  // the loop also keeps two lines from sharing a row.
  uint8_t previousRow = 20;
  for (const ScreenLine& line : TitleScreenHelp()) {
    EXPECT_GT(line.row, previousRow) << line.text << ": rows go down, below the title's";
    EXPECT_LE(line.row, 50) << line.text;
    EXPECT_GE(line.column, 1) << line.text;
    // Columns count from 1, so the last one used is column - 1 + length: the 21 characters of
    // "Press Enter to start." at column 15 end in column 35.
    EXPECT_LE(line.column - 1 + line.text.size(), 80u) << line.text;
    for (char character : line.text) {
      // Only printable ASCII, which also makes the length in bytes used above equal to the width
      // on the screen.
      EXPECT_TRUE(character >= ' ' && character <= '~') << line.text;
    }
    previousRow = line.row;
    all += std::string(line.text) + "\n";
  }
  // The blanks around "i" and "q" keep them from being found inside other words.
  for (std::string_view named : {"Enter", "any key", "w a d x", "  i ", "  q ", "Ctrl-C"}) {
    EXPECT_NE(all.find(named), std::string::npos) << named;
  }
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
  const char* argv[] = {"tarvolin", "--seed", "9", "--turns", "2", nullptr};
  // The count is 5, leaving out the closing null pointer, as main receives it. If the program's
  // name were not skipped, it would be refused as an unexpected argument.
  ParsedCommandLine parsed = ParseCommandLine(5, argv);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.commandLine.seed, 9u);
  EXPECT_EQ(parsed.commandLine.turnLimit, 2u);
}

TEST(TerminalCheck, AnInteractiveRunNeedsATerminalOnBothEnds) {
  CommandLine interactive;
  CommandLine headless;
  headless.headless = true;
  EXPECT_EQ(TerminalProblem(interactive, true, true), "");
  // The worst case for a headless run: neither end is a terminal, and still there is nothing to
  // report.
  EXPECT_EQ(TerminalProblem(headless, false, false), "");
  struct Case {
    bool input;
    bool output;
    std::string_view named;
  };
  // All three ways to fail, each with its own wording; with both ends missing the verb changes to
  // "are".
  const Case cases[] = {{false, true, "standard input is not a terminal"},
                        {true, false, "standard output is not a terminal"},
                        {false, false, "standard input and output are not a terminal"}};
  for (Case c : cases) {
    std::string problem = TerminalProblem(interactive, c.input, c.output);
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    // The message has to offer the way out as well as the fault.
    EXPECT_NE(problem.find("--headless"), std::string::npos) << problem;
  }
}

TEST(TerminalTypeProblem, AnInteractiveRunNeedsATerminalThatTakesEscapes) {
  CommandLine interactive;
  CommandLine headless;
  headless.headless = true;
  struct Case {
    // May be null, which stands for a TERM that is not set; the empty string must lead to the same
    // message.
    const char* type;
    std::string_view named;  // empty: no problem
  };
  const Case cases[] = {
      {nullptr, "TERM is not set"}, {"", "TERM is not set"}, {"dumb", "TERM=dumb"},
      {"xterm-256color", ""},       {"linux", ""},           {"tmux-256color", ""}};
  for (Case c : cases) {
    std::string problem = TerminalTypeProblem(interactive, c.type);
    // Checked for every row, so a headless run is accepted even with a null, empty or "dumb" type.
    EXPECT_EQ(TerminalTypeProblem(headless, c.type), "") << "a headless run draws nothing";
    if (c.named.empty()) {
      EXPECT_EQ(problem, "") << c.type;
      continue;
    }
    EXPECT_TRUE(problem.starts_with("tarvolin: ")) << problem;
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    EXPECT_NE(problem.find("--headless"), std::string::npos) << problem;
    // The message must stay a single line, without a line end of its own.
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace driver
