#include "experiment/run_summary.h"

#include <algorithm>

namespace driver {

// A newborn record of the first turn is an ant of the map, not a birth.
void RunSummary::AddTurn(const TurnCounts& turn) {
  ++row_.turns;
  for (std::size_t species = 0; species < 2; ++species) {
    uint32_t living = turn.living[species + 1];
    row_.living[species] = living;
    antTurns_ += living;
    row_.peak[species] = std::max(row_.peak[species], living);
    if (row_.turns > 1) row_.births[species] += turn.newborn[species + 1];
    if (living > 0) row_.lastTurn[species] = row_.turns;
  }
}

SummaryRow RunSummary::Row(uint32_t seed) const {
  SummaryRow row = row_;
  row.seed = seed;
  return row;
}

}  // namespace driver
