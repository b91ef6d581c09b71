/*
 * Keeps the cell codes, the ant references and the screen in step. MoveCell updates all three for
 * two cells, while RedrawWorld paints the whole screen from the two grids through DrawCell.
 * ClearWorld resets the grids only, so the screen keeps its old picture until it is redrawn.
 */
#include "world/world.h"

#include "ants/ant.h"
#include "console/console.h"

namespace world {

std::array<std::array<CellCode, kRows>, kColumns> WorldMap;
std::array<std::array<ants::Ant*, kRows>, kColumns> AntGrid;
// Entry 0 is filler, so that species 1 and 2 index directly.
std::array<uint8_t, 3> SpeciesColour{0, 4, 1};

void MoveCell(uint8_t sourceColumn, uint8_t sourceRow, uint8_t destinationColumn,
              uint8_t destinationRow, CellCode code, uint8_t colour, char glyph) {
  MapCell(sourceColumn, sourceRow) = kEmpty;
  console::PlaceCursor(sourceColumn, sourceRow);
  console::SetTextColour(kEmptyColour);
  console::WriteChar(kEmptyGlyph);
  MapCell(destinationColumn, destinationRow) = code;
  console::PlaceCursor(destinationColumn, destinationRow);
  console::SetTextColour(colour);
  console::WriteChar(glyph);
  // Copied before the source is cleared: in a call with source and destination the same, the new
  // code stays but the reference ends as null.
  AntAt(destinationColumn, destinationRow) = AntAt(sourceColumn, sourceRow);
  AntAt(sourceColumn, sourceRow) = nullptr;
}

// Writes at the cursor, so the caller must visit cells in screen order. An ant cell needs its
// reference set, since the colour comes from the ant's species.
static void DrawCell(int column, int row) {
  switch (MapCell(column, row)) {
    case kEmpty:
      console::SetTextColour(kEmptyColour);
      console::WriteChar(kEmptyGlyph);
      break;
    case kWall:
      console::SetTextColour(kWallColour);
      console::WriteChar(kWallGlyph);
      break;
    case kFood:
      console::SetTextColour(kFoodColour);
      console::WriteChar(kFoodGlyph);
      break;
    case kCorpse:
      console::SetTextColour(kCorpseColour);
      console::WriteChar(kCorpseGlyph);
      break;
    case kAnt:
      console::SetTextColour(SpeciesColour[AntAt(column, row)->species]);
      console::WriteChar(kAntGlyph);
      break;
    default:
      console::WriteChar('?');
  }
}

void RedrawWorld() {
  console::ClearScreen();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) DrawCell(column, row);
    // No line end after the last row, which leaves the cursor on row 49.
    if (row < kRows) console::EndLine();
  }
}

void ClearWorld() {
  for (auto& column : WorldMap) column.fill(kEmpty);
  for (auto& column : AntGrid) column.fill(nullptr);
}

}  // namespace world
