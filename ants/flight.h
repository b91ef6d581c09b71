// How a flight reads the cells around the ant and steps toward the cell it drew, apart from the
// ant, so that each can be held against the plain rules of the grid and of StepToward.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ants/candidates.h"

namespace ants {

// A flight examines up to 24 cells at distance 2 (three per direction, several of them twice),
// one bit each from bit 0 in the order it examines them; bits 24 on are the neighbours, by
// NeighbourBit. These 32 bits are the flight's square.
inline constexpr std::size_t kFlightBits = 24;
inline constexpr std::size_t kSquareBits = 32;

Offset SquareBitOffset(std::size_t bit);

// The bits of the square whose cells no ant may enter, as Grid::Blocked says.
uint32_t BlockedSquare(const Grid& grid, const Ant& ant);

// The cells, as bits of the square, that StepToward enters toward the cell of a flight bit, in
// one step or two, when the square's blocked cells are `blocked`.
struct FlightPath {
  uint8_t steps = 0;
  uint8_t first = 0;
  uint8_t second = 0;
};
FlightPath PathOfFlight(uint32_t blocked, std::size_t goalBit, bool twoSteps);

}  // namespace ants
