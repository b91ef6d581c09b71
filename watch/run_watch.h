// What a person watching a run wants to know of its turns, worked out from the simulation as each
// turn ends, never from the log: the figures of the last turn by species, when the ants died
// out, and how many lived in each of the recent turns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "ants/population.h"
#include "simulation/simulation.h"

namespace driver {

// By species 1..2.
using SpeciesCounts = std::array<uint32_t, 3>;

struct TurnFigures {
  // 0 before the first turn.
  uint64_t turn = 0;
  // The ants that lived when the turn's walk came to them: the turn's log records.
  SpeciesCounts living{};
  // Those of them in their first turn, the records marked newborn: in turn 1 every ant of the map.
  SpeciesCounts born{};
  // The ants whose life ended during the turn, newborns of the turn included.
  SpeciesCounts died{};
};

class RunWatch {
 public:
  // Before the first turn: turn 0, the ants of the map living. `recentTurns` is how many turns
  // Recent keeps.
  RunWatch(const ants::Population& population, std::size_t recentTurns);

  // Turn `turn` has walked: its counts, and the population as the walk left it.
  void TurnWalked(uint64_t turn, const TurnCounts& counts, const ants::Population& population);

  const TurnFigures& Last() const { return last_; }
  // The first turn in which no ant lived, once there was one.
  std::optional<uint64_t> ExtinctSince() const { return extinctSince_; }
  // The living ants of the recent turns, oldest first.
  const std::deque<SpeciesCounts>& Recent() const { return recent_; }

 private:
  std::size_t recentTurns_;
  TurnFigures last_;
  // The ants alive once the last walk was over.
  SpeciesCounts aliveAfterWalk_{};
  std::optional<uint64_t> extinctSince_;
  std::deque<SpeciesCounts> recent_;
};

}  // namespace driver
