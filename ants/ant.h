// The ant record and the population list that owns every ant.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "world/world.h"

namespace ants {

inline constexpr uint8_t MarkNone = 0;
inline constexpr uint8_t MarkBlocked = 1;
inline constexpr uint8_t MarkEnemy = 2;
inline constexpr uint8_t MarkKin = 3;

// Index into `marks` of the neighbour at (dx, dy), each in -1..+1; dx is the outer index.
constexpr std::size_t MarkIndex(int dx, int dy) {
  return static_cast<std::size_t>((dx + 1) * 3 + (dy + 1));
}

// One entry per neighbour direction, by MarkIndex; the centre entry stands for the ant's own cell.
using NeighbourMarks = std::array<uint8_t, 9>;

class Ant {
 public:
  // AntInit: touches neither grid nor the list.
  Ant(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind);
  Ant(const Ant&) = delete;
  Ant& operator=(const Ant&) = delete;

  // The end of a dead ant: its cell becomes a corpse. Called by the turn cycle just before the
  // ant's storage is released; the shutdown releases ants without it, so no corpse is drawn.
  void AntDone();

  // Whether the ant on (column, row) is of this ant's species; the cell holds an ant. Defined
  // here, since perception asks it for most of the ants it sees.
  bool SameSpecies(uint8_t column, uint8_t row) const {
    return world::AntAt(column, row)->species == species;
  }
  void AntAct();
  void StepToward(uint8_t goalColumn, uint8_t goalRow, uint8_t urgency);
  void Eat(uint8_t column, uint8_t row);
  void Mate(uint8_t column, uint8_t row);
  void Fight(uint8_t column, uint8_t row);
  void Perceive();

  uint8_t x;
  uint8_t y;
  uint8_t targetX = 0;
  uint8_t targetY = 0;
  uint8_t targetDistance = 0;
  uint8_t female;
  uint8_t age = 1;
  uint8_t energy = 30;
  uint8_t fear = 0;
  uint8_t species;
  uint8_t will = 0;
  NeighbourMarks marks{};

 private:
  void GiveBirth();
  void Wander();
  void Flee();
  void GoForTarget();
};

struct AntNode {
  std::unique_ptr<Ant> ant;
  std::unique_ptr<AntNode> next;
};

// Newest ant first; the order in which the ants act each turn.
extern std::unique_ptr<AntNode> Population;

constexpr uint8_t MinByte(uint8_t a, uint8_t b) {
  return b < a ? b : a;
}

void SpawnAnt(uint8_t column, uint8_t row, uint8_t kind);
void PopulateFromMap();
// Releases every ant and node without corpses, newest first, each ant before its node.
void ReleasePopulation();

}  // namespace ants
