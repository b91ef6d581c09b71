// An experiment: one headless run per seed, several at once, each run in a folder of its own,
// and a summary of each run and of all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/options.h"

namespace driver {

// Empty when the experiment can start; otherwise one line for standard error naming what is
// wrong. Looks at the files the command line names and changes none.
std::string ExperimentProblem(const CommandLine& commandLine);

// The seeds this process runs: those whose place in the list is the shard's.
std::vector<uint32_t> ShardSeeds(const CommandLine& commandLine);

// Runs the experiment and returns the exit code; a stop request ends the process by its signal
// once the runs in progress are taken back.
int RunExperiment(const CommandLine& commandLine);

}  // namespace driver
