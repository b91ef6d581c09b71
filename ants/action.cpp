#include "ants/candidates.h"
#include "ants/population.h"

namespace ants {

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
void Ant::AntAct(Grid& grid, Population& population, world::Random& random, const Rules& rules) {
  Live(grid, population, random, rules);
  Show(grid);
}

// What is left of `energy` once `cost` is spent; nothing when it does not cover the cost.
static uint8_t Spent(uint8_t energy, uint16_t cost) {
  return energy <= cost ? 0 : static_cast<uint8_t>(energy - cost);
}

void Ant::Live(Grid& grid, Population& population, world::Random& random, const Rules& rules) {
  ++age_;
  if (age_ > rules.max_age || energy_ <= rules.upkeep) {
    energy_ = 0;
    return;
  }
  energy_ = static_cast<uint8_t>(energy_ - rules.upkeep);
  if (female_ == 2) {
    GiveBirth(grid, population, random, rules);
    return;
  }
  if (female_ > 1) --female_;
  if (will == 0) {
    Wander(grid, random, rules);
  } else if (fear > rules.fear_limit) {
    Flee(grid, random);
  } else {
    GoForTarget(grid, rules);
  }
}

void Ant::GiveBirth(Grid& grid, Population& population, world::Random& random, const Rules& rules) {
  CandidateList list = BirthCells(*this);
  female_ = 1;
  energy_ = Spent(energy_, rules.birth_cost);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  population.SpawnAnt(grid, random, rules, list.column[k], list.row[k], species);
}

void Ant::Wander(Grid& grid, world::Random& random, const Rules& rules) {
  CandidateList list = WanderCells(*this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  energy_ = Spent(energy_, rules.wander_cost);
  MoveTo(grid, list.column[k], list.row[k]);
}

void Ant::MoveTo(Grid& grid, uint8_t column, uint8_t row) {
  grid.MoveCell(x, y, column, row, world::kAnt, species);
  x = column;
  y = row;
}

void Ant::GoForTarget(Grid& grid, const Rules& rules) {
  if (targetDistance > 1) {
    StepTowardUnshown(grid, targetX, targetY, will);
    return;
  }
  switch (grid.Code(targetX, targetY)) {
    case world::kAnt:
      if (grid.AntAt(targetX, targetY)->species == species) {
        Mate(grid, targetX, targetY, rules);
      } else {
        Fight(grid, targetX, targetY, rules);
      }
      break;
    case world::kCorpse:
    case world::kFood:
      EatUnshown(grid, targetX, targetY, rules);
      break;
    default:
      break;
  }
}

}  // namespace ants
