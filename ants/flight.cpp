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

}  // namespace

CandidateList FlightCells(const Grid& grid, const Ant& ant) {
  const FlightSteps& steps = kFlightSteps[OpenNeighbours(ant.marks)];
  const world::SightGrid& sight = grid.Sight();
  // Every cell is written, and only one not blocked is kept: whether a cell is blocked follows
  // no pattern a processor could predict. The count and the position stay in registers: a
  // write of a byte to the list could be a write to anything of one byte.
  CandidateList list;
  const int x = ant.x;
  const int y = ant.y;
  const std::ptrdiff_t centre = world::SightGrid::RowIndex(x, y);
  uint8_t n = 0;
  for (std::size_t i = 0; i < steps.n; ++i) {
    const FlightStep& step = steps.step[i];
    list.column[n] = static_cast<uint8_t>(x + step.offset.dx);
    list.row[n] = static_cast<uint8_t>(y + step.offset.dy);
    n = static_cast<uint8_t>(
        n + ((sight.FlagsAt(centre + step.flagsOffset) & world::kBlocksEntry) == 0));
  }
  list.n = n;
  return list;
}

void Ant::Flee(Grid& grid, world::Random& random) {
  CandidateList list = FlightCells(grid, *this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  StepTowardUnshown(grid, list.column[k], list.row[k], fear);
}

}  // namespace ants
