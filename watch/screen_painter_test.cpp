/*
 * Reads cells back from the headless console and compares them with literal characters and
 * colours, first after a full redraw, then after single moves. The grid reports to a ScreenPainter
 * only once a test registers one; the redraw test has none and relies on RedrawWorld alone. The
 * last test checks PictureOf directly and needs no console.
 */
#include "watch/screen_painter.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/testing.h"
#include "tests/support/test_world.h"
#include "watch/cell_picture.h"

namespace driver {
namespace {

using console::testing::CellAt;

class ScreenPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::testing::Reset();
    console::SelectBackEnd(console::BackEnd::Headless);
    console::OpenConsole();
  }
};

// The position goes into each message, since a test calls this for several cells.
void ExpectPicture(int column, int row, uint8_t character, uint8_t colour) {
  console::testing::Cell cell = CellAt(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
  EXPECT_EQ(cell.character, character) << column << ":" << row;
  EXPECT_EQ(cell.colour, colour) << column << ":" << row;
}

TEST_F(ScreenPainterTest, RedrawDrawsEveryCellInItsGlyphAndColourAndNothingElse) {
  support::TestWorld w({"z.jx"}, 1, 1);
  w.PlaceAnt(5, 1, 1);
  w.PlaceAnt(79, 49, 2);
  // The last screen cell lies outside the 79 by 49 map, so only the clearing at the start of the
  // redraw can remove this mark.
  console::PlaceCursor(80, 50);
  console::WriteChar('#');
  RedrawWorld(w.grid());
  struct Expected {
    int column;
    uint8_t character;
    uint8_t colour;
  };
  for (Expected e : {Expected{1, 219, 6}, {2, ' ', 15}, {3, '@', 14}, {4, 'x', 2}, {5, '*', 4}}) {
    ExpectPicture(e.column, 1, e.character, e.colour);
  }
  ExpectPicture(79, 49, '*', 1);
  ExpectPicture(40, 30, ' ', 15);
  for (uint8_t row = 1; row <= 50; ++row) EXPECT_EQ(CellAt(80, row).character, ' ') << int{row};
  for (uint8_t column = 1; column <= 80; ++column) EXPECT_EQ(CellAt(column, 50).character, ' ');
  EXPECT_EQ(console::testing::CursorColumn(), 80);
  EXPECT_EQ(console::testing::CursorRow(), 49);
}

// Every move is drawn as it is made: the source, then the destination, the cursor left after it.
TEST_F(ScreenPainterTest, EveryChangedCellIsDrawnAtOnce) {
  support::TestWorld w;
  ScreenPainter painter;
  // This must come before the changes below, as the painter draws only what it is told of.
  w.grid().SetObserver(&painter);
  w.Set(11, 10, world::kFood);
  ants::Ant& ant = w.PlaceAnt(10, 10, 2);
  ExpectPicture(10, 10, '*', 1);
  ExpectPicture(11, 10, '@', 14);
  w.grid().MoveCell(10, 10, 11, 10, world::kAnt, ant.species);
  ExpectPicture(10, 10, ' ', 15);
  ExpectPicture(11, 10, '*', 1);
  // The destination in column 11 is drawn last, which leaves the cursor in column 12 and the
  // colour at 1, that of species 2; the opposite order would end in column 11 with colour 15.
  EXPECT_EQ(console::testing::CursorColumn(), 12);
  EXPECT_EQ(console::testing::CurrentColour(), 1);
  // Source and destination are the same cell, so the ant turns into a corpse where it stands.
  w.grid().MoveCell(11, 10, 11, 10, world::kCorpse, 0);
  ExpectPicture(11, 10, 'x', 2);
}

// With colours left at the default of true, both species share '*' and differ only in colour, 4
// against 1.
TEST(CellPicture, EachCodeHasItsGlyphAndColour) {
  EXPECT_EQ(PictureOf(world::kEmpty, 0), (CellPicture{' ', 15}));
  EXPECT_EQ(PictureOf(world::kWall, 0), (CellPicture{static_cast<char>(219), 6}));
  EXPECT_EQ(PictureOf(world::kFood, 0), (CellPicture{'@', 14}));
  EXPECT_EQ(PictureOf(world::kCorpse, 0), (CellPicture{'x', 2}));
  EXPECT_EQ(PictureOf(world::kAnt, 1), (CellPicture{'*', 4}));
  EXPECT_EQ(PictureOf(world::kAnt, 2), (CellPicture{'*', 1}));
}

}  // namespace
}  // namespace driver
