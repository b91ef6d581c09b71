#include "simulation/simulation.h"

#include "perception/perception.h"
#include "world/map_file.h"

namespace driver {

Simulation::Simulation(const RunSettings& settings, std::unique_ptr<world::Random> random)
    : files_(settings.files),
      rules_(settings.rules),
      limit_(settings.turnLimit),
      random_(random ? std::move(random) : std::make_unique<world::Random>(settings.seed)),
      stopWhen_(settings.stopWhen) {}

void Simulation::Reset(const RunSettings& settings) {
  files_ = settings.files;
  rules_ = settings.rules;
  limit_ = settings.turnLimit;
  random_ = std::make_unique<world::Random>(settings.seed);
  turnsRun_ = 0;
  stopWhen_ = settings.stopWhen;
  lastTurn_ = {};
}

void Simulation::Start(world::GridObserver* observer) {
  if (files_.map.empty()) {
    Populate(DrawMap(), observer);
  } else {
    Populate(world::LoadMap(files_.map, fileNumbers_, *random_, rules_.MapOdds()), observer);
  }
}

void Simulation::StartFrom(const world::MapCells& cells, world::GridObserver* observer) {
  Populate(cells, observer);
}

world::MapCells Simulation::DrawMap() {
  return world::GenerateMap(*random_, rules_.MapOdds());
}

void Simulation::Populate(const world::MapCells& cells, world::GridObserver* observer) {
  if (world_) {
    world_->Reset(cells);
  } else {
    world_ = std::make_unique<ants::World>(cells);
  }
  world_->grid.SetObserver(observer);
  world_->population.PopulateFromMap(world_->grid, *random_, rules_);
  if (!files_.log.empty()) log_.Open(files_.log, fileNumbers_, files_.everyTurn);
}

bool Simulation::Finished() const {
  if (TurnLimitReached()) return true;
  if (turnsRun_ == 0) return false;
  int species = (lastTurn_.living[1] > 0) + (lastTurn_.living[2] > 0);
  switch (stopWhen_) {
    case StopWhen::Extinct:
      return species == 0;
    case StopWhen::Decided:
      return species <= 1;
    default:
      return false;
  }
}

template <typename Watch>
void Simulation::WalkPopulation(Watch watch) {
  ants::Grid& grid = world_->grid;
  // Counted in a local, which the calls of an ant's turn cannot change, so that the counts stay
  // in registers rather than being read and written back for every ant.
  TurnCounts counts;
  world_->population.Walk(grid, [&](ants::Ant& ant) {
    perception::ApplyPerception(perception::Perceive(grid, ant), ant);
    ++counts.living[ant.species];
    counts.newborn[ant.species] += ant.age() == 1;
    log_.LogAnt(ant);
    ant.AntAct(grid, world_->population, *random_, rules_);
    watch(static_cast<const ants::Ant&>(ant));
  });
  lastTurn_ = counts;
  log_.LogTurnEnd();
  ++turnsRun_;
}

const TurnCounts& Simulation::WalkTurn() {
  WalkPopulation([](const ants::Ant&) {});
  return lastTurn_;
}

void Simulation::EndTurn() {
  DropFood();
}

void Simulation::RunTurn() {
  WalkTurn();
  EndTurn();
}

void Simulation::RunTurnWatched(const std::function<void(const ants::Ant&)>& watch) {
  WalkPopulation(watch);
  EndTurn();
}

// The turn's food items on empty cells drawn at random; an item is given up once as many cells as
// the food's tries were not empty, counted over the items of the turn. Nothing is dropped once no
// ant is left.
void Simulation::DropFood() {
  if (world_->population.Empty()) return;
  auto toPlace = static_cast<uint8_t>(rules_.food_per_turn);
  uint8_t fails = 0;
  while (toPlace > 0) {
    auto column = static_cast<uint8_t>(random_->RandomBelow(world::kColumns) + 1);
    auto row = static_cast<uint8_t>(random_->RandomBelow(world::kRows) + 1);
    if (world_->grid.Code(column, row) == world::kEmpty) {
      world_->grid.MoveCell(column, row, column, row, world::kFood, 0);
      --toPlace;
    } else if (++fails == rules_.food_tries) {
      --toPlace;
      fails = 0;
    }
  }
}

}  // namespace driver
