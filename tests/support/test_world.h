// Small hand-built worlds for tests: a grid, its population, a scripted Random, and a record of
// how the grid last told each cell to look.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "ants/population.h"
#include "tests/support/scripted_random.h"
#include "world/grid.h"

namespace support {

// What the grid last told its observer of a cell; code '\0' for a cell it never told of.
struct Shown {
  world::CellCode code;
  uint8_t species;

  bool operator==(const Shown&) const = default;
};

// An ant spawned on (column, row) of the world with the given species and sex, pushed at the
// list's head; `random` is scripted for the sex draw.
ants::Ant& PlaceAnt(ants::World& world, ScriptedRandom& random, int column, int row,
                    uint8_t species, uint8_t female = 0);
// The cell takes the code as the world changes cells, by a MoveCell in place.
void SetCell(ants::Grid& grid, int column, int row, world::CellCode code);

class TestWorld final : public world::GridObserver {
 public:
  // Every cell empty (no border) but for the rows of map characters laid from (column, row) on;
  // "m" is not allowed there: ants are placed with PlaceAnt.
  explicit TestWorld(std::initializer_list<std::string_view> rows = {}, int column = 1,
                     int row = 1);
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  ants::Grid& grid() { return world.grid; }
  ants::Population& population() { return world.population; }

  // The cell takes the code as the world changes cells, by a MoveCell in place.
  void Set(int column, int row, world::CellCode code);
  world::CellCode Code(int column, int row) const { return world.grid.Code(column, row); }
  // The wall border of a generated map.
  void AddWallBorder();
  // An ant spawned on (column, row) with the given species and sex, pushed at the list's head.
  ants::Ant& PlaceAnt(int column, int row, uint8_t species, uint8_t female = 0);
  // The ants of the population, newest first.
  std::vector<ants::Ant*> PopulationList();
  // The action of the ant's turn in this world.
  void Act(ants::Ant& ant) { ant.AntAct(world.grid, world.population, random, rules); }

  Shown ShownAt(int column, int row) const;
  void CellChanged(uint8_t column, uint8_t row, world::CellCode code, uint8_t species) override;

  ants::World world;
  ScriptedRandom random;
  // The rules the world's ants act by; the defaults unless a test sets them.
  ants::Rules rules;

 private:
  std::array<std::array<Shown, world::kRows>, world::kColumns> shown_{};
};

}  // namespace support
