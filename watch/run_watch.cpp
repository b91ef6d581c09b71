#include "watch/run_watch.h"

namespace driver {
namespace {

struct Census {
  SpeciesCounts alive{};
  // Ants of age 1: every ant a walk visits ages first, so after a walk these are the ants born
  // during it, dead or alive.
  SpeciesCounts youngest{};
};

Census TakeCensus(const ants::Population& population) {
  Census census;
  population.ForEach([&census](const ants::Ant& ant) {
    census.alive[ant.species] += ant.energy() > 0;
    census.youngest[ant.species] += ant.age() == 1;
  });
  return census;
}

}  // namespace

RunWatch::RunWatch(const ants::Population& population, std::size_t recentTurns)
    : recentTurns_(recentTurns), aliveAfterWalk_(TakeCensus(population).alive) {
  last_.living = aliveAfterWalk_;
}

void RunWatch::TurnWalked(uint64_t turn, const TurnCounts& counts,
                          const ants::Population& population) {
  Census census = TakeCensus(population);
  last_.turn = turn;
  last_.living = counts.living;
  last_.born = counts.newborn;
  // Those alive before the walk and those born during it, less those alive after it.
  for (std::size_t species = 1; species <= 2; ++species) {
    last_.died[species] =
        aliveAfterWalk_[species] + census.youngest[species] - census.alive[species];
  }
  aliveAfterWalk_ = census.alive;
  if (!extinctSince_ && counts.living[1] + counts.living[2] == 0) extinctSince_ = turn;
  recent_.push_back(counts.living);
  if (recent_.size() > recentTurns_) recent_.pop_front();
}

}  // namespace driver
