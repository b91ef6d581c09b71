/*
 * Checks the text of an ant's state and of the turn log byte for byte. The log tests build a
 * world, open the log in a scratch folder, record one example ant and read the file back; the
 * others format the same ant directly, with no file.
 */
#include <gtest/gtest.h>

#include "ants/test_world.h"
#include "driver/ant_state_text.h"
#include "driver/driver.h"
#include "world/scratch_folder.h"

namespace driver {
namespace {

using world::testing::ReadFile;

using ants::MarkIndex;

class TurnLogTest : public world::testing::ScratchFolderTest {};

ants::Ant& ExampleAnt() {
  ants::Ant& ant = ants::testing::PlaceAnt(12, 7, 2, 1);
  ant.targetX = 15;
  ant.targetY = 9;
  ant.will = 40;
  ant.targetDistance = 3;
  // The marks print row by row without the centre, the first index changing fastest: (1, -1) is
  // the third digit and (-1, 1) the sixth, giving 00100300.
  ant.marks[MarkIndex(1, -1)] = 1;
  ant.marks[MarkIndex(-1, 1)] = 3;
  return ant;
}

TEST_F(TurnLogTest, RecordsAndSeparatorsAreByteExact) {
  ants::testing::BuildWorld();
  OpenTurnLog();
  ants::Ant& ant = ExampleAnt();
  LogAnt(ant);
  // Only a record at age 1 carries the NOVOROZENY- prefix, so the second record must lack it.
  ant.age = 2;
  ant.energy = 254;
  ant.marks[MarkIndex(0, 0)] = 3;  // the centre is never printed
  LogAnt(ant);
  LogTurnEnd();
  // A turn without records still writes its separator.
  LogTurnEnd();
  CloseTurnLog();
  EXPECT_EQ(ReadFile(kTurnLogName),
            "NOVOROZENY-druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:1 "
            "energie30 odstup:00100300\r\n"
            "druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:2 energie254 "
            "odstup:00100300\r\n"
            "\r\n-----------------NOVY TAH-----------------\r\n"
            "\r\n-----------------NOVY TAH-----------------\r\n");
}

TEST_F(TurnLogTest, EveryTurnReachesTheFileAtItsSeparator) {
  ants::testing::BuildWorld();
  OpenTurnLog();
  LogAnt(ExampleAnt());
  // The record waits in memory until the turn ends.
  EXPECT_EQ(ReadFile(kTurnLogName), "");
  LogTurnEnd();
  // 105 bytes of newborn record with its line end, then 46 of separator, read while the log is
  // still open.
  EXPECT_EQ(ReadFile(kTurnLogName).size(), 105u + 46u);
}

TEST(AntStateText, TheScreenLineDiffersOnlyInTheBlankBeforeTheMarks) {
  ants::testing::BuildWorld();
  std::string line(FormatAntState(ExampleAnt(), "  odstup:").View());
  EXPECT_EQ(line,
            "druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:1 energie30  "
            "odstup:00100300");
}

TEST(AntStateText, NumbersOfEveryWidthHaveNoPadding) {
  ants::testing::BuildWorld();
  ants::Ant& ant = ExampleAnt();
  // Both ends of each digit count, up to the largest uint8_t.
  const std::pair<uint8_t, std::string_view> cases[] = {{0, "0"},   {9, "9"},     {10, "10"},
                                                        {99, "99"}, {100, "100"}, {255, "255"}};
  for (const auto& [will, printed] : cases) {
    ant.will = will;
    EXPECT_EQ(std::string(FormatAntState(ant, " odstup:").View()),
              "druh: 2poloha: 12:7 cil:15:9 vule:" + std::string(printed) +
                  " vzdalenost:3 samicka: 1 vek:1 energie30 odstup:00100300");
  }
}

}  // namespace
}  // namespace driver
