/*
 * Writes through the public screen calls and reads the result back from the virtual screen, cell
 * by cell, with the functions of testing. The fixture opens a blank screen with the cursor at
 * column 1, row 1, and the expected positions count from there. Most of the cases sit at the
 * edges, where output wraps or scrolls. The UpperCase test at the end needs no console and does
 * without the fixture.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/testing.h"

namespace console {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Reset();
    OpenConsole();
  }
  void TearDown() override { testing::Reset(); }
};

// The span must lie on the screen. The loop's limit is computed as an int, and for columns 1 to 80
// it is 81, which the eight-bit counter can still reach.
std::string RowText(uint8_t row, uint8_t fromColumn, uint8_t count) {
  std::string text;
  for (uint8_t column = fromColumn; column < fromColumn + count; ++column) {
    text.push_back(static_cast<char>(testing::CellAt(column, row).character));
  }
  return text;
}

TEST_F(ScreenTest, OpenConsoleGivesBlankScreenInNormalColour) {
  EXPECT_EQ(testing::CurrentColour(), kNormalColour);
  for (uint8_t row = 1; row <= kScreenRows; ++row) {
    for (uint8_t column = 1; column <= kScreenColumns; ++column) {
      testing::Cell cell = testing::CellAt(column, row);
      // ASSERT ends the test at the first wrong cell, where EXPECT could report 4000 of them.
      ASSERT_EQ(cell.character, ' ');
      ASSERT_EQ(cell.colour, kNormalColour);
    }
  }
  EXPECT_EQ(testing::CursorColumn(), 1);
  EXPECT_EQ(testing::CursorRow(), 1);
}

TEST_F(ScreenTest, PlaceCursorOffTheScreenLeavesTheCursor) {
  struct Case {
    uint8_t column;
    uint8_t row;
  };
  // One step past each edge, zero on each axis, and both out at once. Where just one coordinate is
  // bad, the good one must not be taken over either: after (81, 1) the row is still 9.
  const Case offScreen[] = {{81, 1}, {1, 51}, {0, 10}, {10, 0}, {255, 255}, {81, 51}};
  for (Case place : offScreen) {
    PlaceCursor(7, 9);
    PlaceCursor(place.column, place.row);
    EXPECT_EQ(testing::CursorColumn(), 7) << int{place.column} << "," << int{place.row};
    EXPECT_EQ(testing::CursorRow(), 9) << int{place.column} << "," << int{place.row};
  }
  PlaceCursor(80, 50);
  EXPECT_EQ(testing::CursorColumn(), 80);
  EXPECT_EQ(testing::CursorRow(), 50);
  // The cursor moves on as soon as the cell is written, from column 80 to a row 51 that does not
  // exist, so the screen scrolls and the Q ends up on row 49.
  WriteChar('Q');
  EXPECT_EQ(testing::CellAt(80, 49).character, 'Q') << "the last cell scrolls the screen";
}

TEST_F(ScreenTest, NinetyCharactersFromTheCornerWrapToRowTwo) {
  std::string text;
  for (int i = 0; i < 90; ++i) text.push_back(static_cast<char>('0' + i % 10));
  SetTextColour(14);
  // 80 of the 90 characters fill row 1 and ten go on row 2, which leaves the cursor in column 11.
  WriteText(text);
  EXPECT_EQ(RowText(1, 1, 80), text.substr(0, 80));
  EXPECT_EQ(RowText(2, 1, 10), text.substr(80));
  EXPECT_EQ(testing::CellAt(11, 2).character, ' ');
  EXPECT_EQ(testing::CellAt(10, 2).colour, 14);
  EXPECT_EQ(testing::CursorColumn(), 11);
  EXPECT_EQ(testing::CursorRow(), 2);
}

TEST_F(ScreenTest, EndLineOnTheLastRowScrollsUp) {
  WriteText("top");
  EndLine();
  WriteText("second");
  PlaceCursor(5, 50);
  WriteText("bottom");
  // The colour changes after the text is written, so colour 2 on row 50 can only come from the
  // blank row that scrolling brought in.
  SetTextColour(2);
  EndLine();
  EXPECT_EQ(RowText(1, 1, 6), "second");
  EXPECT_EQ(RowText(49, 5, 6), "bottom");
  EXPECT_EQ(RowText(50, 1, 10), std::string(10, ' '));
  EXPECT_EQ(testing::CellAt(1, 50).colour, 2) << "the new row is blank in the current colour";
  EXPECT_EQ(testing::CursorColumn(), 1);
  EXPECT_EQ(testing::CursorRow(), 50);
}

TEST_F(ScreenTest, WritingPastColumnEightyOfTheLastRowScrollsUp) {
  PlaceCursor(1, 1);
  WriteText("first");
  PlaceCursor(79, 50);
  // X and Y take columns 79 and 80 of row 50. The scroll after Y lifts them to row 49, and Z
  // starts the new row 50, with the cursor behind it in column 2.
  WriteText("XYZ");
  EXPECT_EQ(RowText(49, 79, 2), "XY");
  EXPECT_EQ(testing::CellAt(1, 50).character, 'Z');
  EXPECT_EQ(RowText(1, 1, 5), std::string(5, ' ')) << "row 1 scrolled away";
  EXPECT_EQ(testing::CursorColumn(), 2);
  EXPECT_EQ(testing::CursorRow(), 50);
}

TEST_F(ScreenTest, EndLineGoesToColumnOneOfTheNextRow) {
  PlaceCursor(30, 7);
  EndLine();
  EXPECT_EQ(testing::CursorColumn(), 1);
  EXPECT_EQ(testing::CursorRow(), 8);
}

TEST_F(ScreenTest, ClearScreenBlanksInTheCurrentColourAndHomesTheCursor) {
  WriteText("something");
  PlaceCursor(40, 30);
  SetTextColour(2);
  ClearScreen();
  for (uint8_t row = 1; row <= kScreenRows; ++row) {
    for (uint8_t column = 1; column <= kScreenColumns; ++column) {
      testing::Cell cell = testing::CellAt(column, row);
      ASSERT_EQ(cell.character, ' ');
      ASSERT_EQ(cell.colour, 2);
    }
  }
  EXPECT_EQ(testing::CursorColumn(), 1);
  EXPECT_EQ(testing::CursorRow(), 1);
}

TEST_F(ScreenTest, ColoursAboveFifteenBlinkInTheirLowBits) {
  struct Case {
    uint8_t given;
    uint8_t kept;
  };
  // Above 15 only the low four bits count: 20 is 0x14 and keeps 4, and 0x8E keeps 14. The value
  // 255 becomes 0x1F although kNormalColour is the same number, so the normal colour comes back
  // only through RestoreNormalColour.
  const Case cases[] = {{0, 0},
                        {4, 4},
                        {15, 15},
                        {16, kBlink | 0},
                        {20, kBlink | 4},
                        {0x8E, kBlink | 14},
                        {255, kBlink | 15}};
  for (Case colour : cases) {
    SetTextColour(colour.given);
    WriteChar('c');
    EXPECT_EQ(testing::CurrentColour(), colour.kept) << int{colour.given};
    // The seven characters all stay on row 1, so the one just written is left of the cursor.
    EXPECT_EQ(testing::CellAt(static_cast<uint8_t>(testing::CursorColumn() - 1), 1).colour,
              colour.kept);
  }
  RestoreNormalColour();
  EXPECT_EQ(testing::CurrentColour(), kNormalColour);
}

TEST_F(ScreenTest, NumbersAreDecimalWithoutPadding) {
  const unsigned values[] = {0, 7, 255, 1000, 4294967295u};
  for (unsigned value : values) {
    // Puts the cursor back at column 1, so that each number is read from the start of the row.
    testing::Reset();
    WriteNumber(value);
    std::string expected = std::to_string(value);
    EXPECT_EQ(RowText(1, 1, static_cast<uint8_t>(expected.size())), expected);
    EXPECT_EQ(testing::CursorColumn(), expected.size() + 1);
  }
}

TEST_F(ScreenTest, ControlCodesAreCharactersNotCursorMoves) {
  WriteText("a\r\nb");
  // The carriage return and the line feed take a cell each, so the text fills four cells of one
  // row.
  EXPECT_EQ(RowText(1, 1, 4), "a\r\nb");
  EXPECT_EQ(testing::CursorRow(), 1);
}

TEST(UpperCase, OnlyLowerCaseLettersChange) {
  struct Case {
    char given;
    char expected;
  };
  // The backquote and the brace are the neighbours of a and z, where a range off by one would
  // show. A code above 127 stays as it is.
  const Case cases[] = {{'a', 'A'}, {'q', 'Q'}, {'z', 'Z'},   {'Q', 'Q'},      {'1', '1'},
                        {'`', '`'}, {'{', '{'}, {'\0', '\0'}, {'\x81', '\x81'}};
  for (Case c : cases) EXPECT_EQ(UpperCase(c.given), c.expected) << int{c.given};
}

}  // namespace
}  // namespace console
