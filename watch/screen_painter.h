// The picture of the world on the console screen: every cell a MoveCell changes is drawn at
// once, and the whole map can be drawn afresh.
#pragma once

#include "ants/ant.h"
#include "world/grid.h"

namespace driver {

class ScreenPainter final : public world::GridObserver {
 public:
  void CellChanged(uint8_t column, uint8_t row, world::CellCode code, uint8_t species) override;
};

// Clears the screen and draws every cell of the map, row by row.
void RedrawWorld(const ants::Grid& grid);

}  // namespace driver
