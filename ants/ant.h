// The ant: its record and its action of a turn.
#pragma once

#include <array>
#include <cstdint>

#include "ants/rules.h"
#include "world/grid.h"
#include "world/random.h"

namespace ants {

inline constexpr uint8_t MarkNone = 0;
inline constexpr uint8_t MarkBlocked = 1;
inline constexpr uint8_t MarkEnemy = 2;
inline constexpr uint8_t MarkKin = 3;

// Index into `marks` of the neighbour at (dx, dy), each in -1..+1: the eight neighbours in the
// order the log prints them (the row above left to right, the left and right neighbours, the row
// below), then the centre, so that the eight that a record prints and that the actions choose
// from are one word, as they are printed.
constexpr std::size_t MarkIndex(int dx, int dy) {
  const int byRows = (dy + 1) * 3 + (dx + 1);
  return static_cast<std::size_t>(byRows < 4 ? byRows : (byRows == 4 ? 8 : byRows - 1));
}
inline constexpr std::size_t kCentreMark = MarkIndex(0, 0);

// The step (dx, dy) to the neighbour whose mark is at `index`, the inverse of MarkIndex.
constexpr int MarkDx(std::size_t index) {
  return index == kCentreMark ? 0 : static_cast<int>((index < 4 ? index : index + 1) % 3) - 1;
}
constexpr int MarkDy(std::size_t index) {
  return index == kCentreMark ? 0 : static_cast<int>((index < 4 ? index : index + 1) / 3) - 1;
}

// One entry per neighbour direction, by MarkIndex; the centre entry stands for the ant's own cell.
using NeighbourMarks = std::array<uint8_t, 9>;

class Ant;
class Population;
using Grid = world::Grid<Ant>;

class Ant {
 public:
  // AntInit: touches neither the grid nor the population.
  Ant(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind,
      uint8_t energy = static_cast<uint8_t>(Rules{}.start_energy));
  Ant(const Ant&) = delete;
  Ant& operator=(const Ant&) = delete;

  // The end of a dead ant: its cell becomes a corpse. Called by the turn's walk just before the
  // ant's storage is released; releasing the population at the end leaves no corpses.
  void AntDone(Grid& grid) const;

  void AntAct(Grid& grid, Population& population, world::Random& random, const Rules& rules);
  void StepToward(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t urgency);
  void Eat(Grid& grid, uint8_t column, uint8_t row, const Rules& rules);
  void Mate(Grid& grid, uint8_t column, uint8_t row, const Rules& rules);
  void Fight(Grid& grid, uint8_t column, uint8_t row, const Rules& rules);

  // What other ants see of an ant hangs on its sex, age and energy, so the grid is shown every
  // change of them: they change only through the ant's operations and these, on its cell.
  uint8_t female() const { return female_; }
  uint8_t age() const { return age_; }
  uint8_t energy() const { return energy_; }
  void SetFemale(Grid& grid, uint8_t female);
  void SetAge(Grid& grid, uint8_t age);
  void SetEnergy(Grid& grid, uint8_t energy);

  uint8_t x;
  uint8_t y;
  uint8_t species;
  // What a perception sets, in the order it gives them, so that they are taken over at once.
  NeighbourMarks marks{};
  uint8_t targetX = 0;
  uint8_t targetY = 0;
  uint8_t targetDistance = 0;
  uint8_t fear = 0;
  uint8_t will = 0;

 private:
  void Live(Grid& grid, Population& population, world::Random& random, const Rules& rules);
  // StepToward and Eat, leaving the grid to be shown the ant's change when its action ends.
  void StepTowardUnshown(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t urgency);
  // Whether StepToward at this urgency takes a second step after a first, each of them then
  // costing two.
  bool TakesTwoSteps(uint8_t urgency) const;
  // One step toward the goal, at that cost, unless both of its cells are blocked.
  bool TakeStep(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t cost);
  void EatUnshown(Grid& grid, uint8_t column, uint8_t row, const Rules& rules);
  void Show(Grid& grid) const;
  void GiveBirth(Grid& grid, Population& population, world::Random& random, const Rules& rules);
  void Wander(Grid& grid, world::Random& random, const Rules& rules);
  void Flee(Grid& grid, world::Random& random);
  // The flight of an ant with cells to examine, out of the line of the turn's walk, which most
  // ants in a crowd leave at the test for them.
  [[gnu::noinline]] void FleeAmong(Grid& grid, world::Random& random, uint32_t examined);
  void GoForTarget(Grid& grid, const Rules& rules);
  // Inlined into every move of an action, which the calls of the grid's bookkeeping would
  // otherwise double.
  [[gnu::always_inline]] void MoveTo(Grid& grid, uint8_t column, uint8_t row) {
    grid.MoveAnt(x, y, column, row, species);
    x = column;
    y = row;
  }

  uint8_t female_;
  uint8_t age_ = 1;
  uint8_t energy_;
};

// What other ants make of this one.
world::SeenAnt LooksOf(const Ant& ant);

constexpr uint8_t MinByte(uint8_t a, uint8_t b) {
  return b < a ? b : a;
}

}  // namespace ants
