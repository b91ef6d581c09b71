// A simulation: one world, the random numbers that drive it, its turn log and its settings.
// Nothing is shared between simulations, so several can run at once, each in its own thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ants/population.h"
#include "ants/rules.h"
#include "console/text_file.h"
#include "simulation/stop_when.h"
#include "simulation/turn_log.h"
#include "world/grid.h"
#include "world/map.h"
#include "world/random.h"

namespace driver {

// Where a run reads its map from (or saves the map it generates to), and writes its log. An empty
// map path generates the map without saving it; an empty log path keeps no log.
struct RunFiles {
  std::string map = "mapa.txt";
  std::string log = "zazn.txt";
  // Whether each turn reaches the log as it ends, so that a stopped run loses at most the turn in
  // progress; a run whose folder goes whole or not at all may write it in large pieces.
  bool everyTurn = true;
};

struct RunSettings {
  uint32_t seed = 0;
  std::optional<uint64_t> turnLimit;
  RunFiles files;
  StopWhen stopWhen = StopWhen::Never;
  ants::Rules rules{};
};

// What the log of one turn holds, by species 1..2: its records, and those of newborns.
struct TurnCounts {
  std::array<uint32_t, 3> living{};
  std::array<uint32_t, 3> newborn{};
};

class Simulation {
 public:
  // The random numbers are those of the seed, unless a test hands in its own.
  explicit Simulation(const RunSettings& settings, std::unique_ptr<world::Random> random = {});
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // Makes this the simulation of another run, not started yet, its log closed: the storage of
  // the last run (its world, the blocks of its ants, its log's buffer) serves the next.
  void Reset(const RunSettings& settings);

  // Reads the map file, or generates and saves a map when there is none; brings the ants of the
  // map to life and opens the turn log. `observer`, if any, is told of every cell change.
  void Start(world::GridObserver* observer = nullptr);
  // The same from the cells of a map instead of its file, which stays untouched.
  void StartFrom(const world::MapCells& cells, world::GridObserver* observer = nullptr);
  // The map that Start would generate, drawn from the run's random numbers, for a caller that
  // saves it itself and then starts from its cells.
  world::MapCells DrawMap();

  // A turn in two parts, between which the program pauses and shows the turn: its walk, in which
  // every living ant perceives, is logged and acts, newest first, and which ends with the turn's
  // separator in the log and counts the turn as run; then its end, the food drop.
  const TurnCounts& WalkTurn();
  void EndTurn();
  // Both parts with no pause between them.
  void RunTurn();
  // The same, `watch` told of every ant once it has acted: for checks of the world as the turn
  // goes.
  void RunTurnWatched(const std::function<void(const ants::Ant&)>& watch);
  bool TurnLimitReached() const { return limit_ && turnsRun_ >= *limit_; }
  // The turn limit is reached, or the last turn met the condition for stopping early.
  bool Finished() const;
  const TurnCounts& LastTurn() const { return lastTurn_; }
  const ants::Rules& Rules() const { return rules_; }
  uint64_t TurnsRun() const { return turnsRun_; }

  void CloseLog() { log_.Close(); }

  ants::World& World() { return *world_; }
  const ants::World& World() const { return *world_; }

 private:
  void Populate(const world::MapCells& cells, world::GridObserver* observer);
  template <typename Watch>
  void WalkPopulation(Watch watch);
  void DropFood();

  RunFiles files_;
  ants::Rules rules_;
  std::optional<uint64_t> limit_;
  std::unique_ptr<world::Random> random_;
  console::FileNumbers fileNumbers_;
  std::unique_ptr<ants::World> world_;
  TurnLog log_;
  uint64_t turnsRun_ = 0;
  StopWhen stopWhen_;
  TurnCounts lastTurn_;
};

}  // namespace driver
