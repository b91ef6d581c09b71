// A perception: what an ant works out from the cells it sees, to be applied to it.
#pragma once

#include <cstdint>

#include "ants/ant.h"

namespace perception {

// The fields of the ant that a perception sets. Target, will and distance are those of the best
// sighting; without one the target is (0, 0), the will 0 and the distance the ant's last one.
// The marks come first: the first eight of them, made as one word, are the first word of a
// perception handed back in registers, and the rest, made as a word too, is the second. Aligned
// as words, a perception is copied as words: any other way the second word is written to memory
// in pieces and read back whole, a read that must wait until every piece is written.
struct alignas(8) Perception {
  ants::NeighbourMarks marks{};
  uint8_t targetX = 0;
  uint8_t targetY = 0;
  uint8_t targetDistance = 0;
  uint8_t fear = 0;
  uint8_t will = 0;

  bool operator==(const Perception&) const = default;
};

// The ring scan of the ant's window with line of sight, each seen cell evaluated, as fast as the
// rules allow: the cells are taken kind by kind (see perceive.cpp).
Perception Perceive(const ants::Grid& grid, const ants::Ant& ant);

// The same rules stated cell by cell, as they read, to hold the fast path against.
Perception PerceiveCellByCell(const ants::Grid& grid, const ants::Ant& ant);

inline void ApplyPerception(const Perception& seen, ants::Ant& ant) {
  ant.marks = seen.marks;
  ant.targetX = seen.targetX;
  ant.targetY = seen.targetY;
  ant.targetDistance = seen.targetDistance;
  ant.fear = seen.fear;
  ant.will = seen.will;
}

}  // namespace perception
