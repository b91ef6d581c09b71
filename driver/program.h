// The program: the interactive simulation in the terminal, or a headless run, from start-up to
// the survivors listing.
#pragma once

#include <string_view>

#include "driver/options.h"
#include "simulation/simulation.h"
#include "watch/status_panel.h"

namespace driver {

// Turns until the turn limit or the early stop, each walked, shown, paused after for `delay`
// milliseconds and ended; a key pauses the run into inspect mode, from which 'q' ends it. Without
// a terminal no key ever waits. `status`, if any, shows each turn once walked, and the run paused
// while inspect mode lasts.
void MainLoop(Simulation& simulation, uint16_t delay, StatusDisplay* status = nullptr);

// Writes `text` to standard output. A write that fails (a full disk, an I/O error) is the
// run-time error 101 on "standard output", so that lost output never passes for done; a closed
// pipe ends the program by SIGPIPE, quietly, as it ends any filter.
void PrintToStandardOutput(std::string_view text);

// Runs the program as the command line asks for, and ends the process.
[[noreturn]] void RunProgram(const CommandLine& commandLine);

}  // namespace driver
