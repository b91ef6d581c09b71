#include "ants/flight.h"

#include <bit>

#include "ants/candidates.h"
#include "ants/steps.h"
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
static_assert(kFlightBits == 3 * kFlightDirections.size());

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

// The neighbours stand for the bits after the flight's, by NeighbourBit, so that a flight's steps
// are worked out from the one reading of the 5 x 5 square that finds its choices.
constexpr std::size_t kNeighbourBits = kFlightBits;
static_assert(kNeighbourBits + kCentreMark == kSquareBits);

constexpr auto kOffsetOfSquareBit = [] {
  std::array<Offset, kSquareBits> offsets{};
  for (std::size_t bit = 0; bit < kFlightBits; ++bit) offsets[bit] = kOffsetOfBit[bit];
  for (std::size_t index = 0; index < kCentreMark; ++index) {
    offsets[kNeighbourBits + index] = {static_cast<int8_t>(MarkDx(index)),
                                       static_cast<int8_t>(MarkDy(index))};
  }
  return offsets;
}();

// The bit of a neighbour or of a cell at distance 2 (the first of a cell's flight bits). The
// ant's own cell has none: no step enters the cell it leaves, and a table that asked for it
// would not compile.
constexpr uint8_t SquareBitAt(int dx, int dy) {
  if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
    if (dx == 0 && dy == 0) throw "a step never enters the cell it leaves";
    return static_cast<uint8_t>(kNeighbourBits + MarkIndex(dx, dy));
  }
  for (std::size_t bit = 0; bit < kFlightBits; ++bit) {
    if (kOffsetOfBit[bit].dx == dx && kOffsetOfBit[bit].dy == dy) return static_cast<uint8_t>(bit);
  }
  throw "a cell beyond the square";
}

// The twenty-four cells of the ant's 5 x 5 square lie on its five rows: for each row, by the set
// of its cells (bit dx + 2) that no ant may enter, the bits those cells stand for.
constexpr int kFlightReach = 2;
constexpr std::size_t kSquareSide = 2 * kFlightReach + 1;

constexpr auto kBlockedBitsOfRow = [] {
  std::array<std::array<uint32_t, 1u << kSquareSide>, kSquareSide> rows{};
  for (std::size_t row = 0; row < kSquareSide; ++row) {
    for (std::size_t blocked = 0; blocked < rows[row].size(); ++blocked) {
      for (std::size_t bit = 0; bit < kSquareBits; ++bit) {
        Offset offset = kOffsetOfSquareBit[bit];
        auto column = static_cast<std::size_t>(offset.dx + kFlightReach);
        if (offset.dy + kFlightReach != static_cast<int>(row)) continue;
        if ((blocked >> column & 1) != 0) rows[row][blocked] |= uint32_t{1} << bit;
      }
    }
  }
  return rows;
}();

// The steps of a flight toward each cell at distance 2, by that cell's flight bit, as bits of
// the square: the first step's two cells, and the second's after each of them. The square read
// before the first step still holds for the second: a step changes only the cell it leaves,
// which no second step enters, and the one it enters, which is never tested again.
struct SquareStep {
  uint8_t preferred;
  uint8_t alternative;
};

struct FlightSteps {
  SquareStep first;
  std::array<SquareStep, 2> second;
};

constexpr SquareStep SquareStepFrom(Offset from, Offset goal) {
  StepChoice choice = ChooseStepsByRule(goal.dx - from.dx, goal.dy - from.dy);
  return {SquareBitAt(from.dx + choice.preferred.dx, from.dy + choice.preferred.dy),
          SquareBitAt(from.dx + choice.alternative.dx, from.dy + choice.alternative.dy)};
}

constexpr auto kFlightSteps = [] {
  std::array<FlightSteps, kFlightBits> table{};
  for (std::size_t bit = 0; bit < kFlightBits; ++bit) {
    Offset goal = kOffsetOfBit[bit];
    FlightSteps& steps = table[bit];
    steps.first = SquareStepFrom({0, 0}, goal);
    steps.second[0] = SquareStepFrom(kOffsetOfSquareBit[steps.first.preferred], goal);
    steps.second[1] = SquareStepFrom(kOffsetOfSquareBit[steps.first.alternative], goal);
  }
  return table;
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

// The cells a flight of the ant would examine, by their bits.
uint32_t ExaminedCells(const Ant& ant) {
  return kExaminedBits[OpenNeighbours(ant.marks)];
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

Offset SquareBitOffset(std::size_t bit) {
  return kOffsetOfSquareBit[bit];
}

// Each row of the square is read as one word, its five cells' flags the word's first five bytes,
// and all five are tested at once, none branched on: whether a cell is blocked follows no pattern
// a processor could predict.
uint32_t BlockedSquare(const Grid& grid, const Ant& ant) {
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

// A first step that is blocked both ways changes nothing, so a second would be blocked alike.
FlightPath PathOfFlight(uint32_t blocked, std::size_t goalBit, bool twoSteps) {
  auto taken = [blocked](const SquareStep& step, unsigned& side) {
    side = (blocked >> step.preferred & 1) == 0 ? 0 : 1;
    uint8_t cell = side == 0 ? step.preferred : step.alternative;
    return (blocked >> cell & 1) == 0 ? cell : kSquareBits;
  };
  const FlightSteps& steps = kFlightSteps[goalBit];
  FlightPath path;
  unsigned side = 0;
  std::size_t first = taken(steps.first, side);
  if (first == kSquareBits) return path;
  path.first = static_cast<uint8_t>(first);
  path.steps = 1;
  if (!twoSteps) return path;
  std::size_t second = taken(steps.second[side], side);
  if (second == kSquareBits) return path;
  path.second = static_cast<uint8_t>(second);
  path.steps = 2;
  return path;
}

CandidateList FlightCells(const Grid& grid, const Ant& ant) {
  CandidateList list;
  for (uint32_t choices = ExaminedCells(ant) & ~BlockedSquare(grid, ant); choices != 0;
       choices &= choices - 1) {
    Offset offset = kOffsetOfBit[static_cast<std::size_t>(std::countr_zero(choices))];
    list.Add(ant.x + offset.dx, ant.y + offset.dy);
  }
  return list;
}

// A crowd closes every direction of most ants that would flee: then no cell is looked at.
void Ant::Flee(Grid& grid, world::Random& random) {
  uint32_t examined = ExaminedCells(*this);
  if (examined != 0) FleeAmong(grid, random, examined);
}

// Only the drawn cell is looked up, and the steps that StepToward would take toward it are
// worked out from the square already read.
void Ant::FleeAmong(Grid& grid, world::Random& random, uint32_t examined) {
  uint32_t blocked = BlockedSquare(grid, *this);
  uint32_t choices = examined & ~blocked;
  if (choices == 0) return;
  uint8_t k = DrawCandidate(random, static_cast<uint8_t>(BitCount(choices)));
  bool twoSteps = TakesTwoSteps(fear);
  FlightPath path = PathOfFlight(blocked, KthBit(choices, k), twoSteps);
  uint8_t cost = twoSteps ? 2 : 1;
  uint8_t column = x;
  uint8_t row = y;
  for (unsigned step = 0; step < path.steps; ++step) {
    Offset offset = kOffsetOfSquareBit[step == 0 ? path.first : path.second];
    energy_ = static_cast<uint8_t>(energy_ - cost);
    MoveTo(grid, static_cast<uint8_t>(column + offset.dx), static_cast<uint8_t>(row + offset.dy));
  }
}

}  // namespace ants
