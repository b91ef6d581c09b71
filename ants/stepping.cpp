#include <array>
#include <cstdlib>

#include "ants/candidates.h"
#include "ants/looks.h"

namespace ants {

namespace {

struct StepChoice {
  Offset preferred;
  Offset alternative;
};

// Straight while one distance is at least twice the other, diagonal in between; a zero
// difference counts as positive.
constexpr StepChoice ChooseStepsByRule(int dx, int dy) {
  int a = std::abs(dx);
  int b = std::abs(dy);
  auto sx = static_cast<int8_t>(dx >= 0 ? 1 : -1);
  auto sy = static_cast<int8_t>(dy >= 0 ? 1 : -1);
  Offset straightX{sx, 0};
  Offset straightY{0, sy};
  Offset diagonal{sx, sy};
  if (a >= b) return a >= 2 * b ? StepChoice{straightX, diagonal} : StepChoice{diagonal, straightX};
  return 2 * a > b ? StepChoice{diagonal, straightY} : StepChoice{straightY, diagonal};
}

// A goal seen or fled to lies within the vision radius: its steps come from a table, which takes
// the comparisons' outcomes, different from step to step, out of the processor's guesses.
constexpr int kTableReach = world::kVisionRadius;
constexpr int kTableSide = 2 * kTableReach + 1;

constexpr auto kStepsByOffset = [] {
  std::array<StepChoice, kTableSide * kTableSide> table{};
  for (int dx = -kTableReach; dx <= kTableReach; ++dx) {
    for (int dy = -kTableReach; dy <= kTableReach; ++dy) {
      table[static_cast<std::size_t>((dx + kTableReach) * kTableSide + dy + kTableReach)] =
          ChooseStepsByRule(dx, dy);
    }
  }
  return table;
}();

StepChoice ChooseSteps(int dx, int dy) {
  auto column = static_cast<unsigned>(dx + kTableReach);
  auto row = static_cast<unsigned>(dy + kTableReach);
  if (column >= kTableSide || row >= kTableSide) [[unlikely]]
    return ChooseStepsByRule(dx, dy);
  return kStepsByOffset[column * kTableSide + row];
}

}  // namespace

void Ant::StepToward(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t urgency) {
  StepTowardUnshown(grid, goalColumn, goalRow, urgency);
  Show(grid);
}

void Ant::StepTowardUnshown(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t urgency) {
  bool twoSteps = targetDistance > 2 && energy_ > 10 && Distance20(age_) < 10 && urgency > 24;
  uint8_t steps = twoSteps ? 2 : 1;
  for (uint8_t step = 0; step < steps; ++step) {
    StepChoice choice = ChooseSteps(goalColumn - x, goalRow - y);
    Offset taken = choice.preferred;
    if (grid.Blocked(x + taken.dx, y + taken.dy)) {
      taken = choice.alternative;
      if (grid.Blocked(x + taken.dx, y + taken.dy)) continue;
    }
    auto column = static_cast<uint8_t>(x + taken.dx);
    auto row = static_cast<uint8_t>(y + taken.dy);
    energy_ = static_cast<uint8_t>(energy_ - steps);
    MoveTo(grid, column, row);
  }
}

}  // namespace ants
