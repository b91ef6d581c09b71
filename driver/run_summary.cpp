#include "driver/run_summary.h"

#include <algorithm>

namespace driver {

// A newborn record of the first turn is an ant of the map, not a birth.
void RunSummary::AddTurn(const TurnCounts& turn) {
  ++turns_;
  for (std::size_t species = 1; species <= 2; ++species) {
    living_[species] = turn.living[species];
    antTurns_ += turn.living[species];
    peak_[species] = std::max(peak_[species], turn.living[species]);
    if (turns_ > 1) births_[species] += turn.newborn[species];
    if (turn.living[species] > 0) lastTurn_[species] = turns_;
  }
}

std::string RunSummary::Outcome() const {
  if (living_[1] > 0 && living_[2] > 0) return "both";
  if (living_[1] > 0) return "1";
  if (living_[2] > 0) return "2";
  return "none";
}

// The last turn of a species that lived to the end is left empty.
std::string RunSummary::CsvColumns() const {
  std::string row = std::to_string(turns_);
  for (const auto* counts : {&living_, &peak_}) {
    for (std::size_t species = 1; species <= 2; ++species) {
      row += "," + std::to_string((*counts)[species]);
    }
  }
  for (std::size_t species = 1; species <= 2; ++species) {
    row += "," + std::to_string(births_[species]);
  }
  for (std::size_t species = 1; species <= 2; ++species) {
    row += ",";
    if (living_[species] == 0) row += std::to_string(lastTurn_[species]);
  }
  return row + "," + Outcome();
}

}  // namespace driver
