// The candidate list of cells from which birth, wandering and flight choose one.
#pragma once

#include <array>
#include <cstdint>

#include "ants/ant.h"
#include "world/byte_words.h"
#include "world/random.h"

namespace ants {

struct CandidateList {
  std::array<uint8_t, 16> column;
  std::array<uint8_t, 16> row;
  uint8_t n = 0;

  void Add(int cellColumn, int cellRow) {
    column[n] = static_cast<uint8_t>(cellColumn);
    row[n] = static_cast<uint8_t>(cellRow);
    ++n;
  }
};

// The index (from 0) of the entry chosen from a list of n >= 1 entries. The draw never picks
// the last of two or more entries; runs are reproduced by exactly this rule. Inline, as most
// actions that move an ant draw: the call would cost a fifth as much again.
inline uint8_t DrawCandidate(world::Random& random, uint8_t n) {
  auto k = (random.RandomBelow(static_cast<uint16_t>(10 * (n - 1))) + 10) / 10;
  return static_cast<uint8_t>(k - 1);
}

struct Offset {
  int8_t dx;
  int8_t dy;
};

// The eight neighbours in the order in which birth and wandering consider them.
inline constexpr std::array<Offset, 8> kNeighbourOrder{
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {-1, 0}}};

// The eight neighbour marks without the centre's, which comes after them: byte i for bit i of a
// set of neighbours by NeighbourBit.
static_assert(kCentreMark == 8 && sizeof(NeighbourMarks) == 9);

constexpr unsigned NeighbourBit(std::size_t markIndex) {
  return 1u << markIndex;
}

inline uint64_t NeighbourMarksWord(const NeighbourMarks& marks) {
  return world::LoadWord(marks.data());
}

// The cells each behaviour may choose from, built from the ant's marks of this turn. Cells off
// the grid are never listed: a loaded map may lack the wall border.
CandidateList BirthCells(const Ant& ant);
CandidateList WanderCells(const Ant& ant);
CandidateList FlightCells(const Grid& grid, const Ant& ant);

}  // namespace ants
