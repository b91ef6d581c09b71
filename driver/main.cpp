// Tarvolin: two species of ants on a walled grid, drawn live in the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "driver/driver.h"
#include "driver/options.h"

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return driver::kUsageExitCode;
}

void ApplyCommandLine(const driver::CommandLine& commandLine) {
  driver::Settings.headless = commandLine.headless;
  driver::Settings.delayMilliseconds = commandLine.delayMilliseconds;
  driver::Settings.turnLimit = commandLine.turnLimit;
  if (commandLine.seed) console::FixSeed(*commandLine.seed);
  console::SelectBackEnd(commandLine.headless ? console::BackEnd::Headless
                                              : console::BackEnd::Terminal);
}

}  // namespace

int main(int argc, char** argv) {
  driver::ParsedCommandLine parsed = driver::ParseCommandLine(argc, argv);
  if (!parsed.error.empty()) return Refuse(parsed.error);
  const driver::CommandLine& commandLine = parsed.commandLine;
  if (commandLine.showHelp) {
    std::fputs(driver::HelpText().c_str(), stdout);
    return 0;
  }
  if (commandLine.showVersion) {
    std::fputs(driver::VersionText().c_str(), stdout);
    return 0;
  }
  std::string problem =
      driver::TerminalProblem(commandLine, isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1);
  if (problem.empty()) problem = driver::TerminalTypeProblem(commandLine, std::getenv("TERM"));
  if (!problem.empty()) return Refuse(problem);
  ApplyCommandLine(commandLine);
  driver::StartUp();
  driver::MainLoop();
  driver::Shutdown();
}
