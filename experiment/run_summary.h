// The summary of one run, worked out from its turns as its log records them, so that the same
// summary can be worked out again from the log alone (tarvolin-stats --summary).
#pragma once

#include <cstdint>

#include "experiment/summary_row.h"
#include "simulation/simulation.h"

namespace driver {

class RunSummary {
 public:
  // Takes the counts of the turn just run.
  void AddTurn(const TurnCounts& turn);

  // The run's row of summary.csv.
  SummaryRow Row(uint32_t seed) const;
  uint64_t AntTurns() const { return antTurns_; }

 private:
  SummaryRow row_;
  uint64_t antTurns_ = 0;
};

}  // namespace driver
