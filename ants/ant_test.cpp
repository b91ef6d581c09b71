#include "ants/ant.h"

#include <gtest/gtest.h>

#include "ants/test_world.h"
#include "console/console.h"
#include "world/world.h"

namespace ants {
namespace {

using testing::BuildWorld;
using testing::PopulationList;

TEST(PopulateFromMap, ListsTheAntsInReverseScanOrder) {
  BuildWorld();
  for (auto [column, row] : {std::pair{5, 2}, {3, 4}, {7, 4}}) world::MapCell(column, row) = 'm';
  PopulateFromMap();
  std::vector<std::pair<int, int>> cells;
  for (Ant* ant : PopulationList()) cells.push_back({ant->x, ant->y});
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{7, 4}, {3, 4}, {5, 2}}));
}

TEST(PopulateFromMap, DrawsTheSpeciesBeforeTheSex) {
  BuildWorld();
  world::MapCell(5, 2) = 'm';
  world::MapCell(6, 2) = 'm';
  // First ant: species draw 1 (species 2), sex draw 15 (female); second: 0 (species 1), 9 (male).
  console::testing::ScriptRandom({1, 15, 0, 9});
  PopulateFromMap();
  std::vector<Ant*> list = PopulationList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->species, 2);
  EXPECT_EQ(list[1]->female, 1);
  EXPECT_EQ(list[0]->species, 1);
  EXPECT_EQ(list[0]->female, 0);
}

TEST(PopulateFromMap, AMapWithoutAntsGivesAnEmptyPopulation) {
  BuildWorld({"zzjx.", "....."});
  PopulateFromMap();
  EXPECT_EQ(Population, nullptr);
}

TEST(SpawnAnt, ReplacesFoodOrACorpseAndDrawsTheAntInItsColour) {
  for (auto [code, species, colour] : {std::tuple{'j', 1, 4}, {'x', 2, 1}, {'.', 1, 4}}) {
    BuildWorld();
    world::MapCell(10, 10) = code;
    console::testing::ScriptRandom({10});
    SpawnAnt(10, 10, static_cast<uint8_t>(species));
    const Ant& ant = *Population->ant;
    EXPECT_EQ(world::MapCell(10, 10), 'm');
    EXPECT_EQ(world::AntAt(10, 10), &ant);
    EXPECT_EQ(console::testing::CellAt(10, 10).character, '*');
    EXPECT_EQ(console::testing::CellAt(10, 10).colour, colour);
    EXPECT_EQ(ant.age, 1);
    EXPECT_EQ(ant.energy, 30);
    EXPECT_EQ(ant.fear, 0);
    EXPECT_EQ(ant.female, 1);
    EXPECT_EQ(ant.targetDistance, 0);
    EXPECT_EQ(ant.will, 0);
    EXPECT_EQ(ant.marks, (std::array<uint8_t, 9>{}));
  }
}

TEST(AntDone, LeavesAGreenCorpseWithoutAnAntReference) {
  BuildWorld();
  testing::PlaceAnt(10, 10, 1);
  Population->ant->AntDone();
  EXPECT_EQ(world::MapCell(10, 10), 'x');
  EXPECT_EQ(world::AntAt(10, 10), nullptr);
  EXPECT_EQ(console::testing::CellAt(10, 10).character, 'x');
  EXPECT_EQ(console::testing::CellAt(10, 10).colour, 2);
}

TEST(MinByte, ComparesUnsignedValues) {
  EXPECT_EQ(MinByte(200, 100), 100);
  EXPECT_EQ(MinByte(0, 255), 0);
  EXPECT_EQ(MinByte(7, 7), 7);
}

TEST(ReleasePopulation, EmptiesTheListWithoutCorpses) {
  BuildWorld();
  for (int column = 2; column < 6; ++column) testing::PlaceAnt(column, 3, 1);
  ReleasePopulation();
  EXPECT_EQ(Population, nullptr);
  EXPECT_EQ(world::MapCell(4, 3), 'm');
}

}  // namespace
}  // namespace ants
