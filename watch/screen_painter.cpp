/*
 * Draws map cells on the console at screen positions equal to their map coordinates, one by one as
 * they change or all in one pass after a clear.
 */
#include "watch/screen_painter.h"

#include "console/screen.h"
#include "watch/cell_picture.h"

namespace driver {
namespace {

void Draw(CellPicture picture) {
  console::SetTextColour(picture.colour);
  console::WriteChar(picture.glyph);
}

}  // namespace

void ScreenPainter::CellChanged(uint8_t column, uint8_t row, world::CellCode code,
                                uint8_t species) {
  console::PlaceCursor(column, row);
  Draw(PictureOf(code, species, console::ColoursShown()));
}

void RedrawWorld(const ants::Grid& grid) {
  bool colours = console::ColoursShown();
  console::ClearScreen();
  for (int row = 1; row <= world::kRows; ++row) {
    for (int column = 1; column <= world::kColumns; ++column) {
      const ants::Ant* ant = grid.AntAt(column, row);
      Draw(PictureOf(grid.Code(column, row), ant != nullptr ? ant->species : uint8_t{0}, colours));
    }
    // A row fills 79 columns, so the break skips column 80; without one after the last row, the
    // cursor rests at 80:49.
    if (row < world::kRows) console::EndLine();
  }
}

}  // namespace driver
