/*
 * Checks that the two grids and the screen agree after a move, an in-place change and a full
 * redraw. The grids are globals, so each test first calls BuildWorld, then changes cells and reads
 * the picture back through CellAt.
 */
#include "world/world.h"

#include <gtest/gtest.h>

#include "ants/test_world.h"
#include "console/console.h"

namespace world {
namespace {

using ants::testing::BuildWorld;
using ants::testing::PlaceAnt;
using console::testing::CellAt;

TEST(MoveCell, CarriesTheAntReferenceOverWhateverTheDestinationHeld) {
  // The world is rebuilt for each code, so the ant moved in one round is gone before the next.
  for (CellCode before : {kEmpty, kFood, kCorpse}) {
    BuildWorld();
    MapCell(11, 10) = before;
    ants::Ant& ant = PlaceAnt(10, 10, 2);
    MoveCell(10, 10, 11, 10, kAnt, SpeciesColour[2], kAntGlyph);
    EXPECT_EQ(MapCell(10, 10), kEmpty);
    EXPECT_EQ(MapCell(11, 10), kAnt);
    EXPECT_EQ(AntAt(10, 10), nullptr);
    // Compares addresses: the grid must refer to the same ant, not to a copy.
    EXPECT_EQ(AntAt(11, 10), &ant);
    EXPECT_EQ(CellAt(10, 10).character, ' ');
    EXPECT_EQ(CellAt(10, 10).colour, 15);
    EXPECT_EQ(CellAt(11, 10).character, '*');
    EXPECT_EQ(CellAt(11, 10).colour, 1);
  }
}

// Source and destination are one cell here, so the code must survive the clearing of the source
// while the ant reference must not.
TEST(MoveCell, InPlaceSetsTheCellAndDropsItsAntReference) {
  BuildWorld();
  PlaceAnt(10, 10, 1);
  MoveCell(10, 10, 10, 10, kFood, kFoodColour, kFoodGlyph);
  EXPECT_EQ(MapCell(10, 10), kFood);
  EXPECT_EQ(AntAt(10, 10), nullptr);
  EXPECT_EQ(CellAt(10, 10).character, '@');
  EXPECT_EQ(CellAt(10, 10).colour, 14);
}

TEST(RedrawWorld, DrawsEveryCellInItsGlyphAndColourAndNothingElse) {
  BuildWorld({"z.jx"}, 1, 1);
  PlaceAnt(5, 1, 1);
  PlaceAnt(79, 49, 2);
  // A mark outside the 79 x 49 grid, which drawing the cells never reaches; only clearing the
  // screen removes it.
  console::PlaceCursor(80, 50);
  console::WriteChar('#');
  RedrawWorld();
  struct Expected {
    int column;
    uint8_t character;
    uint8_t colour;
  };
  for (Expected e : {Expected{1, 219, 6}, {2, ' ', 15}, {3, '@', 14}, {4, 'x', 2}, {5, '*', 4}}) {
    EXPECT_EQ(CellAt(static_cast<uint8_t>(e.column), 1).character, e.character) << e.column;
    EXPECT_EQ(CellAt(static_cast<uint8_t>(e.column), 1).colour, e.colour) << e.column;
  }
  EXPECT_EQ(CellAt(79, 49).character, '*');
  EXPECT_EQ(CellAt(79, 49).colour, 1);
  EXPECT_EQ(CellAt(40, 30).character, ' ');
  EXPECT_EQ(CellAt(40, 30).colour, 15);
  for (uint8_t row = 1; row <= 50; ++row) EXPECT_EQ(CellAt(80, row).character, ' ') << int{row};
  for (uint8_t column = 1; column <= 80; ++column) EXPECT_EQ(CellAt(column, 50).character, ' ');
  // The 79 glyphs of row 49 leave the cursor at column 80, and no line end follows them.
  EXPECT_EQ(console::testing::CursorColumn(), 80);
  EXPECT_EQ(console::testing::CursorRow(), 49);
}

}  // namespace
}  // namespace world
