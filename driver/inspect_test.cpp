/*
 * Drives InspectMode and MainLoop with queued keys, then checks the screen cells, the cursor and
 * LastKey. The keys are queued before the mode starts, so a string given to Inspect holds an
 * opening key, which is discarded, and ends with a key that leaves the mode. InspectTest works on
 * a newly built and drawn world; MainLoopTest adds a scratch folder, a turn log and one ant.
 */
#include <gtest/gtest.h>

#include "ants/test_world.h"
#include "console/console.h"
#include "driver/driver.h"
#include "world/scratch_folder.h"
#include "world/world.h"

namespace driver {
namespace {

using ants::testing::BuildWorld;
using ants::testing::PlaceAnt;
using console::testing::CellAt;

// Both end columns are included. `toColumn` has to stay below 255, since the uint8_t counter could
// not pass it.
std::string ScreenText(uint8_t row, uint8_t fromColumn, uint8_t toColumn) {
  std::string text;
  for (uint8_t column = fromColumn; column <= toColumn; ++column) {
    text += static_cast<char>(CellAt(column, row).character);
  }
  return text;
}

class InspectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildWorld();
    world::RedrawWorld();
  }
  static void Inspect(std::string_view keys) {
    console::testing::QueueKeys(keys);
    InspectMode();
  }
};

TEST_F(InspectTest, ShowsTheRedPromptAndDiscardsTheFirstKey) {
  PlaceAnt(49, 49, 2);
  Inspect("iq");
  EXPECT_EQ(ScreenText(49, 35, 48), "-> Quit(q)? <-");
  EXPECT_EQ(CellAt(35, 49).colour, 4);
  EXPECT_EQ(CellAt(48, 49).colour, 4);
  EXPECT_EQ(LastKey, 'q');
  EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, ' '));  // the "i" only opened the mode
}

TEST_F(InspectTest, MovesTheCursorWithinTheMap) {
  struct Case {
    std::string keys;
    uint8_t column;
    uint8_t row;
  };
  // The long strings hold more moves than the map has room for: 60 against the 48 steps from 49 to
  // 1, and 40 against the 30 steps from column 49 to 79. Row 49 is the bottom, so x stays there.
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
    Inspect(c.keys);
    EXPECT_EQ(CursorX, c.column) << c.keys;
    EXPECT_EQ(CursorY, c.row) << c.keys;
    EXPECT_EQ(LastKey, 'q');
  }
}

TEST_F(InspectTest, EveryEntryStartsAtColumn49Row49) {
  Inspect("?wwaq");
  Inspect("?q");
  EXPECT_EQ(CursorX, 49);
  EXPECT_EQ(CursorY, 49);
  EXPECT_EQ(console::testing::CursorColumn(), 49);
  EXPECT_EQ(console::testing::CursorRow(), 49);
}

TEST_F(InspectTest, UpperCaseAndOtherKeysEndTheMode) {
  for (char key : {'W', 'A', 'D', 'X', 'I', 'Q', 'q', ' ', '\0', '\x1b'}) {
    // The "w" would be obeyed if the mode went on, so finding it still waiting shows that the key
    // ended the mode. It is then read away, so that the next case starts with an empty queue.
    console::testing::QueueKeys(std::string("?") + key + "w");
    InspectMode();
    EXPECT_EQ(LastKey, key);
    EXPECT_TRUE(console::KeyWaiting());
    console::GetKey();
  }
}

TEST_F(InspectTest, InfoLineDescribesTheAntUnderTheCursorFromRowOne) {
  ants::Ant& ant = PlaceAnt(49, 48, 1, 1);
  ant.targetX = 50;
  ant.targetY = 47;
  ant.will = 12;
  ant.targetDistance = 1;
  ant.energy = 0;
  ant.marks[ants::MarkIndex(1, 1)] = 2;
  Inspect("?wiq");
  std::string expected =
      "druh: 1poloha: 49:48 cil:50:47 vule:12 vzdalenost:1 samicka: 1 vek:1 energie0  "
      "odstup:00000002";
  // Stops the test before the subtraction of 80 below could wrap. The text has 94 characters: 80
  // fill row 1 and 14 go on in row 2, which leaves the cursor at the start of row 3.
  ASSERT_GE(expected.size(), 89u);
  EXPECT_EQ(ScreenText(1, 1, 80), expected.substr(0, 80));
  EXPECT_EQ(ScreenText(2, 1, static_cast<uint8_t>(expected.size() - 80)), expected.substr(80));
  EXPECT_EQ(CellAt(1, 1).colour, 6);
  EXPECT_EQ(CellAt(5, 2).colour, 6);
  EXPECT_EQ(console::testing::CursorColumn(), 1);
  EXPECT_EQ(console::testing::CursorRow(), 3);
}

TEST_F(InspectTest, InfoLineOnAnEmptyCellChangesNothing) {
  Inspect("?iq");
  EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(console::testing::CursorColumn(), 49);
}

class MainLoopTest : public world::testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    BuildWorld();
    // MainLoop takes no arguments: the tests steer it through Settings and read its count from
    // TurnsRun, so both are reset for each test.
    Settings = RunSettings{};
    Settings.delayMilliseconds = 0;
    TurnsRun = 0;
    OpenTurnLog();
    PlaceAnt(10, 10, 1);
  }
};

TEST_F(MainLoopTest, AKeyOpensInspectModeBeforeAnyTurnAndQuitRedraws) {
  // The first key only opens the mode; the second shows that q and Q both quit.
  for (std::string keys : {"qq", "xQ"}) {
    console::testing::QueueKeys(keys);
    MainLoop();
    EXPECT_EQ(TurnsRun, 0u);
    EXPECT_EQ(CellAt(35, 49).character, ' ');  // the prompt is gone
    EXPECT_FALSE(console::KeyWaiting());
  }
}

TEST_F(MainLoopTest, OtherKeysResumeTheTurns) {
  Settings.turnLimit = 2;
  console::testing::QueueKeys("qW");
  MainLoop();
  EXPECT_EQ(TurnsRun, 2u);
  EXPECT_EQ(LastKey, 'W');
}

}  // namespace
}  // namespace driver
