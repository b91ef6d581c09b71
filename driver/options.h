// The command line: parsed into a value with no other effect, so main decides what to print
// and how to exit, and tests can feed any argument list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/stop_when.h"

namespace driver {

inline constexpr uint16_t kDefaultDelayMilliseconds = 750;
inline constexpr uint16_t kLongestDelayMilliseconds = 60000;
// The exit code of a run refused because of its command line or its terminal.
inline constexpr int kUsageExitCode = 2;

struct CommandLine {
  bool headless = false;
  std::optional<uint32_t> seed;
  // The pause between turns; without --delay 750, or 0 in a headless run.
  uint16_t delayMilliseconds = kDefaultDelayMilliseconds;
  std::optional<uint64_t> turnLimit;
  StopWhen stopWhen = StopWhen::Never;
  // An experiment: one headless run per seed, each in a folder of its own under `out`.
  std::optional<std::vector<uint32_t>> seeds;
  std::string out;
  // Runs at once; 0 for as many as there are processors.
  unsigned jobs = 0;
  // A map shared by the runs; empty: each run generates its own.
  std::string map;
  // Only the summary is kept, no folder per run.
  bool summaryOnly = false;
  // This process runs the seeds whose place in the list is shardIndex modulo shardCount.
  uint32_t shardIndex = 0;
  uint32_t shardCount = 1;
  bool showHelp = false;
  bool showVersion = false;
};

struct ParsedCommandLine {
  CommandLine commandLine;
  // Empty when the command line is good; otherwise one line for standard error, without the
  // line end, naming the option at fault and pointing to --help.
  std::string error;
};

// The arguments after the program's name. No arguments: the interactive program.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

std::string HelpText();
std::string VersionText();

// Empty when the run can go ahead; otherwise one line for standard error saying what is
// wrong and what to do. An interactive run needs a terminal on standard input and output.
std::string TerminalProblem(const CommandLine& commandLine, bool inputIsTerminal,
                            bool outputIsTerminal);
// The same for the terminal's type, TERM (null when unset): unset, empty or "dumb", it takes no
// escape sequences, so the interactive run cannot draw on it.
std::string TerminalTypeProblem(const CommandLine& commandLine, const char* terminalType);

}  // namespace driver
