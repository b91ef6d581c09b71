/*
 * Runs one ant's action of a turn. Live ages the ant and takes its upkeep, then picks one course:
 * give birth, wander, flee or go for the target. Birth and wandering list the cells that the ant's
 * marks allow and draw one with DrawCandidate. The grid is shown the ant's final state at the end.
 */
#include "ants/candidates.h"
#include "ants/population.h"

namespace ants {

// With n = 3 the draw is 0..19: 9 gives 19 / 10 - 1 = 0 and 19 gives 29 / 10 - 1 = 1. Callers
// return on an empty list first, as n = 0 would wrap the bound.
uint8_t DrawCandidate(world::Random& random, uint8_t n) {
  auto k = (random.RandomBelow(static_cast<uint16_t>(10 * (n - 1))) + 10) / 10;
  return static_cast<uint8_t>(k - 1);
}

template <typename MarkTest>
static CandidateList ListNeighbours(const Ant& ant, MarkTest qualifies) {
  CandidateList list;
  for (Offset offset : kNeighbourOrder) {
    int column = ant.x + offset.dx;
    int row = ant.y + offset.dy;
    if (world::OnGrid(column, row) && qualifies(ant.marks[MarkIndex(offset.dx, offset.dy)])) {
      list.Add(column, row);
    }
  }
  return list;
}

// Only walls and ants carry the blocked mark, so food and corpses take a newborn.
CandidateList BirthCells(const Ant& ant) {
  return ListNeighbours(ant, [](uint8_t mark) { return mark != MarkBlocked; });
}

CandidateList WanderCells(const Ant& ant) {
  return ListNeighbours(ant, [](uint8_t mark) { return mark == MarkNone; });
}

// Others see the ant's new age and energy once its action is over: no ant looks in between.
void Ant::AntAct(Grid& grid, Population& population, world::Random& random) {
  Live(grid, population, random);
  Show(grid);
}

void Ant::Live(Grid& grid, Population& population, world::Random& random) {
  ++age_;
  // The age is already counted here, so 45 becomes 46 and dies.
  if (age_ > 45 || energy_ < 2) {
    energy_ = 0;
    return;
  }
  --energy_;
  // Tested before the countdown: an ant at 3 drops to 2, still acts, and gives birth on its next
  // action.
  if (female_ == 2) {
    GiveBirth(grid, population, random);
    return;
  }
  if (female_ > 1) --female_;
  if (will == 0) {
    Wander(grid, random);
  } else if (fear > 100) {
    Flee(grid, random);
  } else {
    GoForTarget(grid);
  }
}

void Ant::GiveBirth(Grid& grid, Population& population, world::Random& random) {
  CandidateList list = BirthCells(*this);
  // The pregnancy ends and is paid for even when no cell is free.
  female_ = 1;
  energy_ = energy_ <= 2 ? 0 : static_cast<uint8_t>(energy_ - 2);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  population.SpawnAnt(grid, random, list.column[k], list.row[k], species);
}

void Ant::Wander(Grid& grid, world::Random& random) {
  CandidateList list = WanderCells(*this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  // Live left at least 1, so this cannot wrap.
  --energy_;
  MoveTo(grid, list.column[k], list.row[k]);
}

void Ant::MoveTo(Grid& grid, uint8_t column, uint8_t row) {
  // The grid needs the old position, so x and y change afterwards.
  grid.MoveCell(x, y, column, row, world::kAnt, species);
  x = column;
  y = row;
}

void Ant::GoForTarget(Grid& grid) {
  if (targetDistance > 1) {
    StepTowardUnshown(grid, targetX, targetY, will);
    return;
  }
  switch (grid.Code(targetX, targetY)) {
    case world::kAnt:
      if (grid.AntAt(targetX, targetY)->species == species) {
        Mate(grid, targetX, targetY);
      } else {
        Fight(grid, targetX, targetY);
      }
      break;
    case world::kCorpse:
    case world::kFood:
      EatUnshown(grid, targetX, targetY);
      break;
    default:
      break;
  }
}

}  // namespace ants
