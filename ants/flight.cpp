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

}  // namespace

CandidateList FlightCells(const Grid& grid, const Ant& ant) {
  std::array<bool, 9> open{};  // by direction number 1..8
  for (std::size_t d = 0; d < kFlightDirections.size(); ++d) {
    Offset n = kFlightDirections[d].neighbour;
    open[d + 1] = Open(ant.marks[MarkIndex(n.dx, n.dy)]);
  }
  CandidateList list;
  for (std::size_t d = 0; d < kFlightDirections.size(); ++d) {
    if (!open[d + 1]) continue;
    for (FlightCell cell : kFlightDirections[d].cells) {
      if (cell.onlyIfClosed != 0 && open[cell.onlyIfClosed]) continue;
      int column = ant.x + cell.offset.dx;
      int row = ant.y + cell.offset.dy;
      if (!grid.Blocked(column, row)) list.Add(column, row);
    }
  }
  return list;
}

void Ant::Flee(Grid& grid, world::Random& random) {
  CandidateList list = FlightCells(grid, *this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  Step(grid, list.column[k], list.row[k], fear);
}

}  // namespace ants
