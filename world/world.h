// The world: the grid of cell codes, the grid of ant references, and their picture on screen.
#pragma once

#include <array>
#include <cstdint>

namespace ants {
class Ant;
}

namespace world {

using CellCode = char;
inline constexpr CellCode kEmpty = '.';
inline constexpr CellCode kWall = 'z';
inline constexpr CellCode kFood = 'j';
inline constexpr CellCode kCorpse = 'x';
inline constexpr CellCode kAnt = 'm';

inline constexpr uint8_t kColumns = 79;
inline constexpr uint8_t kRows = 49;

// Glyphs and colours of the cell codes.
inline constexpr char kWallGlyph = static_cast<char>(219);
inline constexpr char kFoodGlyph = '@';
inline constexpr char kCorpseGlyph = 'x';
inline constexpr char kAntGlyph = '*';
inline constexpr char kEmptyGlyph = ' ';
inline constexpr uint8_t kEmptyColour = 15;
inline constexpr uint8_t kWallColour = 6;
inline constexpr uint8_t kFoodColour = 14;
inline constexpr uint8_t kCorpseColour = 2;

// Indexed by column, then row, both from 0; all cells of one column lie together.
extern std::array<std::array<CellCode, kRows>, kColumns> WorldMap;
extern std::array<std::array<ants::Ant*, kRows>, kColumns> AntGrid;
// Indexed by species 1..2.
extern std::array<uint8_t, 3> SpeciesColour;

// Whether (column, row) is a cell of the grid: columns 1..79, rows 1..49. Coordinates are taken
// wide so that a neighbour of a border cell can be asked about without wrapping.
constexpr bool OnGrid(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

// The cell (column, row) of the grid, 1-based; the caller keeps it on the grid.
inline CellCode& MapCell(int column, int row) {
  return WorldMap[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
}
inline ants::Ant*& AntAt(int column, int row) {
  return AntGrid[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
}

// A cell that no ant may enter or be placed on: an ant, a wall, or a cell off the grid.
inline bool Blocked(int column, int row) {
  if (!OnGrid(column, row)) return true;
  CellCode code = MapCell(column, row);
  return code == kAnt || code == kWall;
}

void MoveCell(uint8_t sourceColumn, uint8_t sourceRow, uint8_t destinationColumn,
              uint8_t destinationRow, CellCode code, uint8_t colour, char glyph);
void RedrawWorld();

// Every cell empty and no ant references: a blank world for tests to build on.
void ClearWorld();

}  // namespace world
