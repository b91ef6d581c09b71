#include "ants/candidates.h"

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

bool Open(uint8_t mark) {
  return mark == MarkNone || mark == MarkKin;
}

// The cells a flight examines, in order, for each set of open directions (bit d for direction
// d + 1): which directions are open settles everything but what the cells hold.
struct FlightOffsets {
  std::array<Offset, 16> offset;
  uint8_t n;
};

constexpr auto kFlightOffsets = [] {
  std::array<FlightOffsets, 256> table{};
  for (unsigned openSet = 0; openSet < table.size(); ++openSet) {
    auto open = [&](unsigned direction) { return (openSet >> (direction - 1) & 1) != 0; };
    FlightOffsets& offsets = table[openSet];
    for (unsigned d = 0; d < kFlightDirections.size(); ++d) {
      if (!open(d + 1)) continue;
      for (FlightCell cell : kFlightDirections[d].cells) {
        if (cell.onlyIfClosed != 0 && open(cell.onlyIfClosed)) continue;
        offsets.offset[offsets.n++] = cell.offset;
      }
    }
  }
  return table;
}();

// Where the mark of each flight direction's neighbour is, by direction.
constexpr auto kNeighbourMarks = [] {
  std::array<std::size_t, kFlightDirections.size()> marks{};
  for (std::size_t d = 0; d < marks.size(); ++d) {
    marks[d] = MarkIndex(kFlightDirections[d].neighbour.dx, kFlightDirections[d].neighbour.dy);
  }
  return marks;
}();

}  // namespace

CandidateList FlightCells(const Grid& grid, const Ant& ant) {
  unsigned openSet = 0;
#pragma GCC unroll 8
  for (std::size_t d = 0; d < kNeighbourMarks.size(); ++d) {
    openSet |= unsigned{Open(ant.marks[kNeighbourMarks[d]])} << d;
  }
  const FlightOffsets& offsets = kFlightOffsets[openSet];
  CandidateList list;
  for (std::size_t i = 0; i < offsets.n; ++i) {
    int column = ant.x + offsets.offset[i].dx;
    int row = ant.y + offsets.offset[i].dy;
    if (!grid.Blocked(column, row)) list.Add(column, row);
  }
  return list;
}

void Ant::Flee(Grid& grid, world::Random& random) {
  CandidateList list = FlightCells(grid, *this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  StepTowardUnshown(grid, list.column[k], list.row[k], fear);
}

}  // namespace ants
