// The summary of one run, worked out from its turns as its log records them, so that the same
// summary can be worked out again from the log alone (tarvolin-stats --summary).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/simulation.h"

namespace driver {

class RunSummary {
 public:
  // Takes the counts of the turn just run.
  void AddTurn(const TurnCounts& turn);

  uint64_t Turns() const { return turns_; }
  // The last turn with a record of the species, 0 when it never had one.
  uint64_t LastTurn(int species) const { return lastTurn_[static_cast<std::size_t>(species)]; }
  uint32_t Living(int species) const { return living_[static_cast<std::size_t>(species)]; }
  // "1", "2", "both" or "none": which species were living at the end.
  std::string Outcome() const;
  uint64_t AntTurns() const { return antTurns_; }

  // The columns of summary.csv after the seed, without the line end.
  std::string CsvColumns() const;

 private:
  uint64_t turns_ = 0;
  uint64_t antTurns_ = 0;
  std::array<uint32_t, 3> living_{};
  std::array<uint32_t, 3> peak_{};
  std::array<uint64_t, 3> births_{};
  std::array<uint64_t, 3> lastTurn_{};
};

// The header line of summary.csv, without the line end.
inline constexpr const char* kSummaryHeader =
    "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
    "outcome";

}  // namespace driver
