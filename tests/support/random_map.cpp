/*
 * Fills a map with one draw per cell.
 */
#include "tests/support/random_map.h"

namespace support {

world::MapCells RandomMap(std::mt19937& layout, CellMix mix, bool border) {
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  world::MapCells cells = world::EmptyCells();
  for (int column = 1; column <= world::kColumns; ++column) {
    for (int row = 1; row <= world::kRows; ++row) {
      double value = draw(layout);
      world::CellCode& cell = world::CellOf(cells, column, row);
      // The shares are taken off the draw in turn: with ants 0.1 and walls 0.2, a draw of 0.25
      // falls to 0.15, then below 0, a wall.
      if ((value -= mix.ants) < 0) {
        cell = world::kAnt;
      } else if ((value -= mix.walls) < 0) {
        cell = world::kWall;
      } else if ((value -= mix.food) < 0) {
        cell = world::kFood;
      } else if ((value -= mix.corpses) < 0) {
        cell = world::kCorpse;
      }
      bool edge = column == 1 || column == world::kColumns || row == 1 || row == world::kRows;
      // Laid after the draw, so a seed gives the same inner cells with or without border.
      if (border && edge) cell = world::kWall;
    }
  }
  return cells;
}

}  // namespace support
