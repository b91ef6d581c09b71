// The two cells between which a step toward a goal chooses, by the plain rule.
#pragma once

#include <cstdlib>

#include "ants/candidates.h"

namespace ants {

struct StepChoice {
  Offset preferred;
  Offset alternative;
};

// Straight while one distance is at least twice the other, diagonal in between; a zero
// difference counts as positive.
constexpr StepChoice ChooseStepsByRule(int dx, int dy) {
  int a = dx < 0 ? -dx : dx;
  int b = dy < 0 ? -dy : dy;
  auto sx = static_cast<int8_t>(dx >= 0 ? 1 : -1);
  auto sy = static_cast<int8_t>(dy >= 0 ? 1 : -1);
  Offset straightX{sx, 0};
  Offset straightY{0, sy};
  Offset diagonal{sx, sy};
  if (a >= b) return a >= 2 * b ? StepChoice{straightX, diagonal} : StepChoice{diagonal, straightX};
  return 2 * a > b ? StepChoice{diagonal, straightY} : StepChoice{straightY, diagonal};
}

}  // namespace ants
