#include <bit>

#include "ants/candidates.h"
#include "world/byte_words.h"
#include "world/sight_grid.h"

namespace ants {

namespace {

// A cell at distance 2 that a flight direction examines, and the direction (1..8, 0 for none)
// whose being closed is the condition for examining it here; a cell shared with an earlier open
// direction is examined only there.
struct FlightCell {
  Offset offset;
  uint8_t onlyIfClosed;
};

struct FlightDirection {
  Offset neighbour;
  std::array<FlightCell, 3> cells;
};

constexpr std::array<FlightDirection, 8> kFlightDirections{{
    {{-1, -1}, {{{{-2, -2}, 0}, {{-2, -1}, 0}, {{-1, -2}, 0}}}},
    {{0, -1}, {{{{1, -2}, 0}, {{0, -2}, 0}, {{-1, -2}, 1}}}},
    {{1, -1}, {{{{2, -2}, 0}, {{2, -1}, 0}, {{1, -2}, 2}}}},
    {{-1, 1}, {{{{-2, 2}, 0}, {{-2, 1}, 0}, {{-1, 2}, 0}}}},
    {{0, 1}, {{{{1, 2}, 0}, {{0, 2}, 0}, {{-1, 2}, 4}}}},
    {{1, 1}, {{{{2, 2}, 0}, {{2, 1}, 0}, {{1, 2}, 5}}}},
    {{1, 0}, {{{{2, -1}, 3}, {{2, 0}, 0}, {{2, 1}, 6}}}},
    {{-1, 0}, {{{{-2, -1}, 1}, {{-2, 0}, 0}, {{-2, 1}, 4}}}},
}};

// Each direction's three cells stand for three bits of a word, in the order in which a flight
// examines them: bit 3 * d + i for cell i of direction d (from 0). The cells examined for a set
// of open directions are a mask of those bits, and a flight's choices, in order, are the bits of
// the examined cells that may be entered.
constexpr std::size_t kFlightBits = 3 * kFlightDirections.size();

constexpr uint32_t FlightBit(std::size_t direction, std::size_t cell) {
  return uint32_t{1} << (3 * direction + cell);
}

// The set of open directions has a bit per neighbour mark, by NeighbourBit.
constexpr bool IsOpen(unsigned openSet, unsigned direction) {
  Offset neighbour = kFlightDirections[direction - 1].neighbour;
  return (openSet & NeighbourBit(MarkIndex(neighbour.dx, neighbour.dy))) != 0;
}

constexpr auto kExaminedBits = [] {
  std::array<uint32_t, 256> table{};
  for (unsigned openSet = 0; openSet < table.size(); ++openSet) {
    for (std::size_t d = 0; d < kFlightDirections.size(); ++d) {
      if (!IsOpen(openSet, static_cast<unsigned>(d + 1))) continue;
      for (std::size_t i = 0; i < 3; ++i) {
        FlightCell cell = kFlightDirections[d].cells[i];
        if (cell.onlyIfClosed != 0 && IsOpen(openSet, cell.onlyIfClosed)) continue;
        table[openSet] |= FlightBit(d, i);
      }
    }
  }
  return table;
}();

constexpr auto kOffsetOfBit = [] {
  std::array<Offset, kFlightBits> offsets{};
  for (std::size_t d = 0; d < kFlightDirections.size(); ++d) {
    for (std::size_t i = 0; i < 3; ++i) offsets[3 * d + i] = kFlightDirections[d].cells[i].offset;
  }
  return offsets;
}();

// The sixteen cells at distance 2 lie on the five rows of the ant's 5 x 5 square: for each row,
// by the set of its cells (bit dx + 2) that no ant may enter, the bits those of them at distance
// 2 stand for.
constexpr int kFlightReach = 2;
constexpr std::size_t kSquareSide = 2 * kFlightReach + 1;

constexpr auto kBlockedBitsOfRow = [] {
  std::array<std::array<uint32_t, 1u << kSquareSide>, kSquareSide> rows{};
  for (std::size_t row = 0; row < kSquareSide; ++row) {
    for (std::size_t blocked = 0; blocked < rows[row].size(); ++blocked) {
      for (std::size_t bit = 0; bit < kFlightBits; ++bit) {
        Offset offset = kOffsetOfBit[bit];
        auto column = static_cast<std::size_t>(offset.dx + kFlightReach);
        if (offset.dy + kFlightReach != static_cast<int>(row)) continue;
        if ((blocked >> column & 1) != 0) rows[row][blocked] |= uint32_t{1} << bit;
      }
    }
  }
  return rows;
}();
// The neighbours whose marks leave their direction open to a flight, no mark or kin, one bit each
// (NeighbourBit), all eight taken at once as one word. No mark (0) and kin (3) are the two marks
// whose two low bits are alike and which have no other bit.
unsigned OpenNeighbours(const NeighbourMarks& marks) {
  static_assert(MarkNone == 0 && MarkKin == 3);
  uint64_t word = NeighbourMarksWord(marks);
  uint64_t unlike = (word ^ word >> 1) & world::kEveryByte;
  uint64_t closed = world::NonZeroBytes(unlike | (word & 0xfc * world::kEveryByte));
  return static_cast<unsigned>(~closed & 0xff);
}

// The bits of the cells that no ant may enter. Each row of the square is read as one word, its
// five cells' flags the word's first five bytes, and all five are tested at once, none branched
// on: whether a cell is blocked follows no pattern a processor could predict.
uint32_t BlockedBits(const Grid& grid, const Ant& ant) {
  const uint8_t* corner = &grid.Sight().FlagsFrom(
      world::SightGrid::RowIndex(ant.x - kFlightReach, ant.y - kFlightReach));
  constexpr int kBlocksEntryBit = std::countr_zero(world::kBlocksEntry);
  constexpr uint64_t kSquareBytes = world::kEveryByte >> (8 * (8 - kSquareSide));
  uint32_t blocked = 0;
#pragma GCC unroll 5
  for (std::size_t row = 0; row < kSquareSide; ++row) {
    uint64_t word = world::LoadWord(corner + row * world::SightGrid::kRowLength);
    uint64_t cells = (word >> kBlocksEntryBit & kSquareBytes) * 0x0102040810204080 >> 56;
    blocked |= kBlockedBitsOfRow[row][cells];
  }
  return blocked;
}

// The cells a flight of the ant may take, by their bits. A crowd closes every direction of most
// ants that would flee: then no cell is looked at.
uint32_t FlightChoices(const Grid& grid, const Ant& ant) {
  uint32_t examined = kExaminedBits[OpenNeighbours(ant.marks)];
  if (examined == 0) return 0;
  return examined & ~BlockedBits(grid, ant);
}

// The processor's own count of bits is not there on every processor this program runs on: the
// bits of a byte are counted by table, and the kth bit of a byte found by another.
constexpr auto kBitsOfByte = [] {
  std::array<uint8_t, 256> counts{};
  for (std::size_t byte = 0; byte < counts.size(); ++byte) {
    counts[byte] = static_cast<uint8_t>(std::popcount(byte));
  }
  return counts;
}();

constexpr auto kKthBitOfByte = [] {
  std::array<std::array<uint8_t, 8>, 256> places{};
  for (std::size_t byte = 0; byte < places.size(); ++byte) {
    std::size_t k = 0;
    for (uint8_t bit = 0; bit < 8; ++bit) {
      if ((byte >> bit & 1) != 0) places[byte][k++] = bit;
    }
  }
  return places;
}();

static_assert(kFlightBits <= 24);

unsigned BitCount(uint32_t bits) {
  return unsigned{kBitsOfByte[bits & 0xff]} + kBitsOfByte[bits >> 8 & 0xff] +
         kBitsOfByte[bits >> 16 & 0xff];
}

// The place of the kth set bit of `bits` (from 0), which has more than k: the bytes before the
// one that holds it are passed by their counts, without a branch on which byte it is.
unsigned KthBit(uint32_t bits, unsigned k) {
  unsigned shift = 0;
  for (int passed = 0; passed < 2; ++passed) {
    unsigned inByte = kBitsOfByte[bits >> shift & 0xff];
    unsigned beyond = k >= inByte ? 1 : 0;
    k -= beyond * inByte;
    shift += beyond * 8;
  }
  return shift + kKthBitOfByte[bits >> shift & 0xff][k];
}

}  // namespace

CandidateList FlightCells(const Grid& grid, const Ant& ant) {
  CandidateList list;
  for (uint32_t choices = FlightChoices(grid, ant); choices != 0; choices &= choices - 1) {
    Offset offset = kOffsetOfBit[static_cast<std::size_t>(std::countr_zero(choices))];
    list.Add(ant.x + offset.dx, ant.y + offset.dy);
  }
  return list;
}

// Only the drawn cell is looked up.
void Ant::Flee(Grid& grid, world::Random& random) {
  uint32_t choices = FlightChoices(grid, *this);
  if (choices == 0) return;
  uint8_t k = DrawCandidate(random, static_cast<uint8_t>(BitCount(choices)));
  Offset offset = kOffsetOfBit[KthBit(choices, k)];
  StepTowardUnshown(grid, static_cast<uint8_t>(x + offset.dx), static_cast<uint8_t>(y + offset.dy),
                    fear);
}

}  // namespace ants
