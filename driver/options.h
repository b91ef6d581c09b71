// The command line, and what the program tells its user before a run: the help, the version,
// how to play, and why a run cannot start. All of it is worked out with no other effect, so main
// decides what to print and how to exit, and tests can feed any argument list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ants/rules.h"
#include "experiment/experiment.h"
#include "simulation/stop_when.h"

namespace driver {

inline constexpr uint16_t kDefaultDelayMilliseconds = 750;
inline constexpr uint16_t kLongestDelayMilliseconds = 60000;

struct CommandLine : ExperimentOptions {
  bool headless = false;
  std::optional<uint32_t> seed;
  // The pause between turns; without --delay 750, or 0 in a headless run.
  uint16_t delayMilliseconds = kDefaultDelayMilliseconds;
  std::optional<uint64_t> turnLimit;
  StopWhen stopWhen = StopWhen::Never;
  // --no-panel: no side panel beside the screen in a wide terminal.
  bool noPanel = false;
  // An experiment: one headless run per seed, each in a folder of its own under `out`.
  std::optional<std::vector<uint32_t>> seeds;
  // --join OUT SHARD_DIR...: the shards' folders joined into OUT; nothing else is run.
  std::string joinOut;
  std::vector<std::string> joinShards;
  // The arguments as given, for the record of an experiment.
  std::vector<std::string> arguments;
  // --rules FILE, read by ReadRulesFile; empty when not given.
  std::string rulesFile;
  // Each --set's NAME=VALUE, in order.
  std::vector<std::string> ruleSettings;
  // The rules in effect: the defaults, then the rules file's, then each --set.
  ants::Rules rules;
  bool showRules = false;
  bool showHelp = false;
  bool showVersion = false;
};

struct ParsedCommandLine {
  CommandLine commandLine;
  // Empty when the command line is good; otherwise two lines for standard error, without the
  // last line end: "tarvolin: " and what is wrong with which argument, then where to read more.
  std::string error;
};

// The arguments after the program's name. No arguments: the interactive program. A value is
// the next argument or follows "=" in the same one; "--" ends the options.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The rules file of the command line, if any, read under the rules that --set gives, which stay
// as they are. Empty when that worked; otherwise the two lines of a bad command line, naming the
// file and its line.
std::string ReadRulesFile(CommandLine& commandLine);

std::string HelpText();
std::string VersionText();

// One line of the title screen, at a 1-based column and row of the 80 x 50 screen.
struct ScreenLine {
  uint8_t column;
  uint8_t row;
  std::string_view text;
};

// How to play, in plain ASCII, for the title screen: the lines sit below the title
// ("Tarvolin" at column 28, row 20) and leave it alone.
std::vector<ScreenLine> TitleScreenHelp();

// Empty when the run can go ahead; otherwise one line for standard error saying what is
// wrong and what to do. An interactive run needs a terminal on standard input and output.
std::string TerminalProblem(const CommandLine& commandLine, bool inputIsTerminal,
                            bool outputIsTerminal);
// The same for the terminal's type, TERM (null when unset): unset, empty or "dumb", it takes no
// escape sequences, so the interactive run cannot draw on it.
std::string TerminalTypeProblem(const CommandLine& commandLine, const char* terminalType);

// The line for standard error when another run holds the folder; it exits
// console::kFolderInUseExitCode.
std::string FolderInUseProblem();

}  // namespace driver
