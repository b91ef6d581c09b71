// An experiment: one headless run per seed, several at once, each run in a folder of its own,
// and a summary of each run and of all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ants/rules.h"
#include "simulation/stop_when.h"

namespace driver {

// A rule an experiment varies, and its values, in ascending order.
struct RuleVariation {
  std::string name;
  std::vector<uint16_t> values;
};

// What only an experiment takes of the command line: where it goes, how it is spread, what it
// varies.
struct ExperimentOptions {
  // Where the runs and the summary go.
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
  // Every combination of their values is a point, and every point runs every seed, under `rules`
  // with the point's values set.
  std::vector<RuleVariation> variations;
};

// What an experiment is made of, as the command line gives it.
struct ExperimentSettings : ExperimentOptions {
  std::vector<uint32_t> seeds;
  std::optional<uint64_t> turnLimit;
  StopWhen stopWhen = StopWhen::Never;
  ants::Rules rules;
  // The program's arguments, for the experiment's record.
  std::vector<std::string> arguments;
};

// Empty when the experiment can start; otherwise one line for standard error naming what is
// wrong. Looks at the files the settings name and changes none.
std::string ExperimentProblem(const ExperimentSettings& settings);

// Runs the experiment and returns the exit code; a stop request ends the process by its signal
// once the runs in progress are taken back.
int RunExperiment(const ExperimentSettings& settings);

}  // namespace driver
