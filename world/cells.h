// The cells of the world: their codes, as the map file writes them, and the size of the grid.
#pragma once

#include <array>
#include <cstdint>

namespace world {

using CellCode = char;
inline constexpr CellCode kEmpty = '.';
inline constexpr CellCode kWall = 'z';
inline constexpr CellCode kFood = 'j';
inline constexpr CellCode kCorpse = 'x';
inline constexpr CellCode kAnt = 'm';

inline constexpr uint8_t kColumns = 79;
inline constexpr uint8_t kRows = 49;

// Whether (column, row) is a cell of the grid: columns 1..79, rows 1..49. Coordinates are taken
// wide so that a neighbour of a border cell can be asked about without wrapping.
constexpr bool OnGrid(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

// The cell codes of a whole grid, indexed by column, then row, both from 0: all cells of one
// column lie together.
using MapCells = std::array<std::array<CellCode, kRows>, kColumns>;

constexpr MapCells EmptyCells() {
  MapCells cells{};
  for (auto& column : cells) column.fill(kEmpty);
  return cells;
}

constexpr CellCode& CellOf(MapCells& cells, int column, int row) {
  return cells[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
}
constexpr CellCode CellOf(const MapCells& cells, int column, int row) {
  return cells[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
}

}  // namespace world
