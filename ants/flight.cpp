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

// A cell a flight examines: its offset from the ant, and from the ant's cell in the row-major
// layout of the sight grid.
struct FlightStep {
  Offset offset;
  int16_t flagsOffset;
};

// The cells a flight examines, in order, for each set of open directions: which directions are
// open settles everything but what the cells hold. The set has a bit per neighbour mark, by
// NeighbourBit.
struct FlightSteps {
  std::array<FlightStep, 16> step;
  uint8_t n;
};

constexpr auto kFlightSteps = [] {
  std::array<FlightSteps, 256> table{};
  for (unsigned openSet = 0; openSet < table.size(); ++openSet) {
    auto open = [&](unsigned direction) {
      Offset neighbour = kFlightDirections[direction - 1].neighbour;
      return (openSet & NeighbourBit(MarkIndex(neighbour.dx, neighbour.dy))) != 0;
    };
    FlightSteps& steps = table[openSet];
    for (unsigned d = 0; d < kFlightDirections.size(); ++d) {
      if (!open(d + 1)) continue;
      for (FlightCell cell : kFlightDirections[d].cells) {
        if (cell.onlyIfClosed != 0 && open(cell.onlyIfClosed)) continue;
        auto flagsOffset =
            static_cast<int16_t>(world::SightGrid::RowOffset(cell.offset.dx, cell.offset.dy));
        steps.step[steps.n++] = {cell.offset, flagsOffset};
      }
    }
  }
  return table;
}();

// The neighbours whose marks leave their direction open to a flight, no mark or kin, one bit each
// (NeighbourBit), all eight taken at once as one word.
unsigned OpenNeighbours(const NeighbourMarks& marks) {
  uint64_t word = NeighbourMarksWord(marks);
  uint64_t closed =
      world::NonZeroBytes(word) & world::NonZeroBytes(word ^ MarkKin * world::kEveryByte);
  return static_cast<unsigned>(~closed & 0xff);
}

// The cells a flight of the ant examines, and which of them it may enter: bit i for step i.
struct FlightChoices {
  const FlightSteps& steps;
  unsigned free;
};

// Every cell is tested, none branched on: whether a cell is blocked follows no pattern a
// processor could predict.
FlightChoices ChoicesOf(const Grid& grid, const Ant& ant) {
  const FlightSteps& steps = kFlightSteps[OpenNeighbours(ant.marks)];
  const world::SightGrid& sight = grid.Sight();
  const std::ptrdiff_t centre = world::SightGrid::RowIndex(ant.x, ant.y);
  unsigned free = 0;
  for (std::size_t i = 0; i < steps.n; ++i) {
    unsigned blocked = sight.FlagsAt(centre + steps.step[i].flagsOffset) & world::kBlocksEntry;
    free |= static_cast<unsigned>(blocked == 0) << i;
  }
  return {steps, free};
}

}  // namespace

CandidateList FlightCells(const Grid& grid, const Ant& ant) {
  FlightChoices choices = ChoicesOf(grid, ant);
  CandidateList list;
  for (unsigned free = choices.free; free != 0; free &= free - 1) {
    const FlightStep& step = choices.steps.step[static_cast<std::size_t>(std::countr_zero(free))];
    list.Add(ant.x + step.offset.dx, ant.y + step.offset.dy);
  }
  return list;
}

// Only the drawn cell is looked up.
void Ant::Flee(Grid& grid, world::Random& random) {
  FlightChoices choices = ChoicesOf(grid, *this);
  if (choices.free == 0) return;
  uint8_t k = DrawCandidate(random, static_cast<uint8_t>(std::popcount(choices.free)));
  unsigned free = choices.free;
  for (uint8_t skipped = 0; skipped < k; ++skipped) free &= free - 1;
  const FlightStep& step = choices.steps.step[static_cast<std::size_t>(std::countr_zero(free))];
  StepTowardUnshown(grid, static_cast<uint8_t>(x + step.offset.dx),
                    static_cast<uint8_t>(y + step.offset.dy), fear);
}

}  // namespace ants
