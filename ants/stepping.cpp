#include <array>

#include "ants/looks.h"
#include "ants/steps.h"

namespace ants {

namespace {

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

bool Ant::TakesTwoSteps(uint8_t urgency) const {
  return targetDistance > 2 && energy_ > 10 && Distance20(age_) < 10 && urgency > 24;
}

// A first step that is blocked both ways changes nothing, so a second would be blocked alike.
void Ant::StepTowardUnshown(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t urgency) {
  uint8_t cost = TakesTwoSteps(urgency) ? 2 : 1;
  if (!TakeStep(grid, goalColumn, goalRow, cost) || cost == 1) return;
  TakeStep(grid, goalColumn, goalRow, cost);
}

bool Ant::TakeStep(Grid& grid, uint8_t goalColumn, uint8_t goalRow, uint8_t cost) {
  StepChoice choice = ChooseSteps(goalColumn - x, goalRow - y);
  Offset taken = choice.preferred;
  if (grid.Blocked(x + taken.dx, y + taken.dy)) {
    taken = choice.alternative;
    if (grid.Blocked(x + taken.dx, y + taken.dy)) return false;
  }
  energy_ = static_cast<uint8_t>(energy_ - cost);
  MoveTo(grid, static_cast<uint8_t>(x + taken.dx), static_cast<uint8_t>(y + taken.dy));
  return true;
}

}  // namespace ants
