/*
 * Runs InspectMode on a headless console with the whole session's keys queued beforehand, then
 * checks the key it returns, the cursor and what is on the screen. The first key press only opens
 * the mode, so sessions begin with a throwaway such as "?". Each must also hold a key that ends
 * the mode, since InspectMode asks for keys until it gets one.
 */
#include "watch/inspect.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/testing.h"
#include "tests/support/test_world.h"
#include "watch/screen_painter.h"

namespace driver {
namespace {

using console::testing::CellAt;
using console::testing::CursorColumn;
using console::testing::CursorRow;

// Both ends count. toColumn must stay below 255, or the uint8_t counter would wrap and the loop
// never end.
std::string ScreenText(uint8_t row, uint8_t fromColumn, uint8_t toColumn) {
  std::string text;
  for (uint8_t column = fromColumn; column <= toColumn; ++column) {
    text += static_cast<char>(CellAt(column, row).character);
  }
  return text;
}

// The headless console: the screen a test reads back, keys a test queues.
void OpenHeadlessConsole() {
  console::testing::Reset();
  console::SelectBackEnd(console::BackEnd::Headless);
  console::OpenConsole();
}

class InspectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenHeadlessConsole();
    // The map is still empty here, and no painter is registered, so ants a test places later do
    // not appear on the screen.
    RedrawWorld(w.grid());
  }
  char Inspect(std::string_view keys) {
    console::testing::QueueKeys(keys);
    return InspectMode(w.grid());
  }

  support::TestWorld w;
};

TEST_F(InspectTest, ShowsTheRedPromptAndDiscardsTheFirstKey) {
  // The ant stands under the cursor's start, so a first "i" taken as a command would fill row 1.
  w.PlaceAnt(49, 49, 2);
  EXPECT_EQ(Inspect("iq"), 'q');
  EXPECT_EQ(ScreenText(49, 35, 48), "-> Quit(q)? <-");
  EXPECT_EQ(CellAt(35, 49).colour, 4);
  EXPECT_EQ(CellAt(48, 49).colour, 4);
  EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, ' '));  // the "i" only opened the mode
}

TEST_F(InspectTest, MovesTheCursorWithinTheMap) {
  struct Case {
    std::string keys;
    uint8_t column;
    uint8_t row;
  };
  // The long runs go past the edge: 30 of the 40 "d" reach column 79 and the rest are ignored. In
  // "?xq" the refused move places no cursor; 49:49 is where the prompt's 14 characters from column
  // 35 left it.
  const Case cases[] = {
      {"?wwq", 49, 47},
      {"?aaaq", 46, 49},
      {"?dq", 50, 49},
      {"?xq", 49, 49},
      {"?" + std::string(60, 'w') + "q", 49, 1},
      {"?" + std::string(60, 'a') + "q", 1, 49},
      {"?" + std::string(40, 'd') + "q", 79, 49},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Inspect(c.keys), 'q');
    EXPECT_EQ(CursorColumn(), c.column) << c.keys;
    EXPECT_EQ(CursorRow(), c.row) << c.keys;
  }
}

TEST_F(InspectTest, EveryEntryStartsAtColumn49Row49) {
  Inspect("?wwaq");
  Inspect("?dq");
  // Had the first session's position of 48:47 been kept, "d" would end at 49:47.
  EXPECT_EQ(CursorColumn(), 50);
  EXPECT_EQ(CursorRow(), 49);
}

TEST_F(InspectTest, UpperCaseAndOtherKeysEndTheMode) {
  for (char key : {'W', 'A', 'D', 'X', 'I', 'Q', 'q', ' ', '\x1b'}) {
    EXPECT_EQ(Inspect(std::string("?") + key + "w"), key);
    // The "w" still waiting shows that the mode stopped at the key before it; it is then taken
    // out, or it would open the next session.
    EXPECT_TRUE(console::KeyWaiting());
    console::GetKey();
  }
}

// A key without a character comes as 0 and its scan code: Page Down's is 81, the code of 'Q';
// Alt-1's 120, that of 'x'. The scan code is read with its key, never as a command.
TEST_F(InspectTest, AKeyWithoutACharacterIsOneKeyPressAndNeverALetter) {
  // The length is given because a string built from the literal alone would end at the leading
  // zero.
  const std::string kPageDown("\0Q", 2);
  const std::string kAltOne("\0x", 2);
  struct Case {
    const char* what;
    std::string keys;
    char ending;
    uint8_t row;
  };
  // If only the 0 were read as the opening key, the first case would return 'Q' and leave "q"
  // waiting.
  const Case cases[] = {
      {"Page Down opens the mode, then q quits", kPageDown + "q", 'q', 49},
      {"Page Down in the mode resumes the run", "?" + kPageDown, '\0', 49},
      {"Alt-1 is not the cursor key x", "?w" + kAltOne, '\0', 48},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Inspect(c.keys), c.ending) << c.what;
    EXPECT_FALSE(console::KeyWaiting()) << c.what << ": the scan code is taken with its key";
    EXPECT_EQ(CursorRow(), c.row) << c.what;
  }
}

TEST_F(InspectTest, InfoLineDescribesTheAntUnderTheCursorFromRowOne) {
  ants::Ant& ant = w.PlaceAnt(49, 48, 1, 1);
  ant.targetX = 50;
  ant.targetY = 47;
  ant.will = 12;
  ant.targetDistance = 1;
  ant.SetEnergy(w.grid(), 0);
  ant.marks[ants::MarkIndex(1, 1)] = 2;
  Inspect("?wiq");
  std::string expected =
      "druh: 1poloha: 49:48 cil:50:47 vule:12 vzdalenost:1 samicka: 1 vek:1 energie0  "
      "odstup:00000002";
  // The line has 94 characters: 80 fill row 1 and 14 run on into row 2, so EndLine leaves the
  // cursor at the start of row 3.
  ASSERT_GE(expected.size(), 89u);
  EXPECT_EQ(ScreenText(1, 1, 80), expected.substr(0, 80));
  EXPECT_EQ(ScreenText(2, 1, static_cast<uint8_t>(expected.size() - 80)), expected.substr(80));
  EXPECT_EQ(CellAt(1, 1).colour, 6);
  EXPECT_EQ(CellAt(5, 2).colour, 6);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(InspectTest, InfoLineOnAnEmptyCellChangesNothing) {
  Inspect("?iq");
  EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(CursorColumn(), 49);
}

}  // namespace
}  // namespace driver
