#include "ants/ant.h"
#include "ants/candidates.h"
#include "console/console.h"
#include "world/world.h"

namespace ants {

uint8_t DrawCandidate(uint8_t n) {
  auto k = (console::RandomBelow(static_cast<uint16_t>(10 * (n - 1))) + 10) / 10;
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

void Ant::AntAct() {
  ++age;
  if (age > 45 || energy < 2) {
    energy = 0;
    return;
  }
  --energy;
  if (female == 2) {
    GiveBirth();
    return;
  }
  if (female > 1) --female;
  if (will == 0) {
    Wander();
  } else if (fear > 100) {
    Flee();
  } else {
    GoForTarget();
  }
}

void Ant::GiveBirth() {
  CandidateList list = BirthCells(*this);
  female = 1;
  energy = energy <= 2 ? 0 : static_cast<uint8_t>(energy - 2);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(list.n);
  SpawnAnt(list.column[k], list.row[k], species);
}

void Ant::Wander() {
  CandidateList list = WanderCells(*this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(list.n);
  --energy;
  world::MoveCell(x, y, list.column[k], list.row[k], world::kAnt, world::SpeciesColour[species],
                  world::kAntGlyph);
  x = list.column[k];
  y = list.row[k];
}

void Ant::GoForTarget() {
  if (targetDistance > 1) {
    StepToward(targetX, targetY, will);
    return;
  }
  switch (world::MapCell(targetX, targetY)) {
    case world::kAnt:
      if (SameSpecies(targetX, targetY)) {
        Mate(targetX, targetY);
      } else {
        Fight(targetX, targetY);
      }
      break;
    case world::kCorpse:
    case world::kFood:
      Eat(targetX, targetY);
      break;
    default:
      break;
  }
}

}  // namespace ants
