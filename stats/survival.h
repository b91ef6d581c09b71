#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/log_summary.h"

// From `turn` on, until the next step, the species lives on in this share of the runs.
struct SurvivalStep {
  std::uint64_t turn = 0;
  double share = 0;
};

// The share of runs in which `species` is still living, turn by turn: a species lives in a run
// up to its last record there. A run that ends while the species still lives says nothing of the
// turns after its end, so it counts only for the turns it reached (the Kaplan-Meier estimate);
// when every run is as long as the longest, this is the plain share of runs. The curve starts at
// 1 before turn 1 and has a step at every turn in which the species dies out in some run.
std::vector<SurvivalStep> SurvivalCurve(const std::vector<LogSummary>& runs, std::size_t species);
