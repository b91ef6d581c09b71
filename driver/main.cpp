// Tarvolin: two species of ants on a walled grid, drawn live in the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ants/rules_text.h"
#include "console/folder_lock.h"
#include "console/run_time_error.h"
#include "driver/options.h"
#include "driver/program.h"
#include "experiment/join.h"

namespace {

// Gives back the exit code, so that main can report and leave in one statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return console::kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  driver::ParsedCommandLine parsed = driver::ParseCommandLine(argc, argv);
  // The rules file is read only after a command line without faults, and before --show-rules
  // prints the rules.
  if (parsed.error.empty()) parsed.error = driver::ReadRulesFile(parsed.commandLine);
  if (!parsed.error.empty()) return Refuse(parsed.error);
  const driver::CommandLine& commandLine = parsed.commandLine;
  if (commandLine.showHelp) {
    driver::PrintToStandardOutput(driver::HelpText());
    return 0;
  }
  if (commandLine.showVersion) {
    driver::PrintToStandardOutput(driver::VersionText());
    return 0;
  }
  if (commandLine.showRules) {
    driver::PrintToStandardOutput(ants::RulesFileText(commandLine.rules));
    return 0;
  }
  // Joining returns ahead of the terminal checks and the folder lock, so it needs neither a
  // terminal nor the current folder to itself.
  if (!commandLine.joinOut.empty()) {
    return driver::JoinShards(commandLine.joinOut, commandLine.joinShards);
  }
  std::string problem =
      driver::TerminalProblem(commandLine, isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1);
  // The type of the terminal matters only once both streams have passed, so at most one problem is
  // reported.
  if (problem.empty()) problem = driver::TerminalTypeProblem(commandLine, std::getenv("TERM"));
  if (!problem.empty()) return Refuse(problem);
  // A run of its own writes the current folder's files; an experiment locks its --out folder.
  if (!commandLine.seeds &&
      console::LockCurrentFolder() == console::FolderLock::Outcome::HeldElsewhere) {
    // Only HeldElsewhere turns the run away; with another outcome of the lock the run goes on.
    std::fprintf(stderr, "%s\n", driver::FolderInUseProblem().c_str());
    return console::kFolderInUseExitCode;
  }
  driver::RunProgram(commandLine);
}
