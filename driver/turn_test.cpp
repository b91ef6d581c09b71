#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ants/test_world.h"
#include "console/console.h"
#include "driver/driver.h"
#include "world/scratch_folder.h"
#include "world/world.h"

namespace driver {
namespace {

using world::testing::ReadFile;

using ants::testing::BuildWorld;
using ants::testing::PlaceAnt;
using ants::testing::PopulationList;

class TurnTest : public world::testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    StartAfresh();
  }
  // An empty world and a new, empty log, for each case of a table.
  static void StartAfresh() {
    BuildWorld();
    Settings = RunSettings{};
    Settings.delayMilliseconds = 0;
    if (TurnLog.descriptor >= 0) CloseTurnLog();
    OpenTurnLog();
  }
  // The turn's log records, one string per line, without the separator.
  std::vector<std::string> TurnRecords(int turn) {
    FlushFile(TurnLog);
    std::string text = ReadFile(kTurnLogName);
    std::vector<std::vector<std::string>> turns(1);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::string line = text.substr(start, end - start);
      if (line.rfind("---", 0) == 0) {
        turns.back().pop_back();  // the empty line before the dashes
        turns.emplace_back();
      } else {
        turns.back().push_back(line);
      }
    }
    return turns.at(static_cast<std::size_t>(turn - 1));
  }
  static void FlushFile(console::TextFile& file) { console::FlushFile(file); }
};

// Ants boxed in by walls, so that they stay put and draw nothing.
ants::Ant& PlaceBoxedAnt(int column, int row, uint8_t species, uint8_t energy) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) world::MapCell(column + dx, row + dy) = world::kWall;
  }
  ants::Ant& ant = PlaceAnt(column, row, species);
  ant.energy = energy;
  return ant;
}

// Ants at columns 10, 20, ..., 50 of row 10, placed in that order, so the list runs from 50
// back to 10; an energy of 0 marks the dead.
TEST_F(TurnTest, DeadAntsAreUnlinkedWhereverTheyStandInTheList) {
  struct Case {
    const char* what;
    std::array<uint8_t, 5> energies;
    std::vector<int> survivors;  // columns, newest first
  };
  const Case cases[] = {
      {"several dead heads", {20, 20, 0, 0, 0}, {20, 10}},
      {"dead in the middle and at the end", {0, 20, 0, 0, 20}, {50, 20}},
  };
  for (const Case& c : cases) {
    StartAfresh();
    for (std::size_t i = 0; i < c.energies.size(); ++i) {
      PlaceBoxedAnt(10 * static_cast<int>(i + 1), 10, static_cast<uint8_t>(1 + i % 2),
                    c.energies[i]);
    }
    RunTurn();
    std::vector<int> left;
    for (ants::Ant* ant : PopulationList()) left.push_back(ant->x);
    EXPECT_EQ(left, c.survivors) << c.what;
    for (std::size_t i = 0; i < c.energies.size(); ++i) {
      if (c.energies[i] != 0) continue;
      int column = 10 * static_cast<int>(i + 1);
      EXPECT_EQ(world::MapCell(column, 10), world::kCorpse) << c.what;
      EXPECT_EQ(world::AntAt(column, 10), nullptr) << c.what;
      EXPECT_EQ(console::testing::CellAt(static_cast<uint8_t>(column), 10).character, 'x');
    }
    EXPECT_EQ(TurnRecords(1).size(), c.survivors.size()) << c.what;
    EXPECT_EQ(ListPrevious, ants::Population->next.get()) << c.what;
  }
}

TEST_F(TurnTest, AllDeadEmptiesThePopulationAndStillEndsTheTurn) {
  PlaceBoxedAnt(10, 10, 1, 0);
  PlaceBoxedAnt(20, 10, 2, 0);
  console::testing::ScriptRandom({5, 5});  // would be the food drop's first cell
  RunTurn();
  RunTurn();
  EXPECT_EQ(ants::Population, nullptr);
  EXPECT_EQ(ReadFile(kTurnLogName),
            std::string("\r\n-----------------NOVY TAH-----------------\r\n") +
                "\r\n-----------------NOVY TAH-----------------\r\n");
  EXPECT_EQ(world::MapCell(6, 6), world::kEmpty);
}

TEST_F(TurnTest, AStarvingAntIsLoggedThenRemovedNextTurnWithoutARecord) {
  PlaceBoxedAnt(10, 10, 1, 1);
  PlaceBoxedAnt(20, 10, 1, 30);
  RunTurn();
  ASSERT_EQ(TurnRecords(1).size(), 2u);
  EXPECT_NE(TurnRecords(1)[1].find("poloha: 10:10 "), std::string::npos);
  EXPECT_NE(TurnRecords(1)[1].find("energie1 "), std::string::npos);
  EXPECT_EQ(world::MapCell(10, 10), world::kAnt);
  RunTurn();
  ASSERT_EQ(TurnRecords(2).size(), 1u);
  EXPECT_EQ(world::MapCell(10, 10), world::kCorpse);
}

TEST_F(TurnTest, ANewbornIsFirstVisitedInTheNextTurn) {
  ants::Ant& mother = PlaceBoxedAnt(10, 10, 2, 30);
  world::MapCell(11, 11) = world::kEmpty;
  mother.female = 2;
  RunTurn();
  EXPECT_EQ(TurnRecords(1).size(), 1u);
  ASSERT_EQ(PopulationList().size(), 2u);
  RunTurn();
  std::vector<std::string> second = TurnRecords(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].rfind("NOVOROZENY-druh: 2poloha: 11:11 ", 0), 0u) << second[0];
  EXPECT_EQ(second[1].rfind("druh: 2poloha: 10:10 ", 0), 0u) << second[1];
}

ants::Ant& PlaceFighter(int column, int row, uint8_t species, uint8_t energy, uint8_t age) {
  ants::Ant& ant = PlaceAnt(column, row, species);
  ant.energy = energy;
  ant.age = age;
  return ant;
}

TEST_F(TurnTest, AnEnemyKilledAheadOfTheWalkBecomesACorpseInTheSameTurn) {
  PlaceFighter(11, 10, 2, 5, 44);  // the victim, visited after the killer
  PlaceFighter(10, 10, 1, 100, 20);
  RunTurn();
  EXPECT_EQ(world::MapCell(11, 10), world::kCorpse);
  EXPECT_EQ(PopulationList().size(), 1u);
  EXPECT_EQ(TurnRecords(1).size(), 1u);
}

TEST_F(TurnTest, AnEnemyKilledBehindTheWalkIsRemovedInTheNextTurn) {
  PlaceFighter(30, 10, 1, 100, 20);  // the killer, visited after the victim
  ants::Ant& victim = PlaceFighter(31, 10, 2, 5, 40);
  RunTurn();
  EXPECT_EQ(victim.energy, 0);
  EXPECT_EQ(world::MapCell(31, 10), world::kAnt);
  EXPECT_EQ(TurnRecords(1).size(), 2u);
  RunTurn();
  EXPECT_EQ(world::MapCell(31, 10), world::kCorpse);
  EXPECT_EQ(TurnRecords(2).size(), 1u);
}

class DropFoodTest : public TurnTest {
 protected:
  void SetUp() override {
    TurnTest::SetUp();
    ants::testing::AddWallBorder();
    PlaceBoxedAnt(60, 40, 1, 30);
  }
};

// Each pair is the column draw (0..78) and the row draw (0..48) of one cell.
TEST_F(DropFoodTest, FailuresCountAcrossBothItems) {
  // Eight failures on the wall at (1, 1), a success at (10, 20), then one failure gives up the
  // second item; the cell after that, (30, 30), is never drawn.
  console::testing::ScriptRandom(
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 19, 0, 0, 29, 29});
  DropFood();
  EXPECT_EQ(world::MapCell(10, 20), world::kFood);
  EXPECT_EQ(console::testing::CellAt(10, 20).character, '@');
  EXPECT_EQ(console::testing::CellAt(10, 20).colour, 14);
  EXPECT_EQ(world::AntAt(10, 20), nullptr);
  EXPECT_EQ(world::MapCell(30, 30), world::kEmpty);
  EXPECT_EQ(FoodToPlace, 0);
  EXPECT_EQ(FoodFails, 0);
}

TEST_F(DropFoodTest, NineFailuresGiveUpOneItemAndTheCountStartsAgain) {
  // Nine failures on the ant, food and corpse cells, then two successes.
  world::MapCell(5, 5) = world::kFood;
  world::MapCell(6, 6) = world::kCorpse;
  console::testing::ScriptRandom(
      {59, 39, 4, 4, 5, 5, 59, 39, 4, 4, 5, 5, 59, 39, 4, 4, 5, 5, 9, 9, 19, 19});
  DropFood();
  EXPECT_EQ(world::MapCell(10, 10), world::kFood);
  EXPECT_EQ(world::MapCell(20, 20), world::kEmpty);
}

TEST_F(DropFoodTest, NothingIsDroppedForAnEmptyPopulation) {
  ants::ReleasePopulation();
  console::testing::ScriptRandom({9, 9});
  DropFood();
  EXPECT_EQ(world::MapCell(10, 10), world::kEmpty);
}

}  // namespace
}  // namespace driver
