/*
 * Checks how ants come into being, how they look to others and how they leave. New ants are linked
 * in at the head of the population's list, so it runs from the latest to the first, and the
 * expected lists and the walk's order rest on that. Scripted draws fix the species and sex of a
 * new ant: a sex draw of 9 gives a male, one of 10 a female. The looks are compared with the score
 * functions over the full range of ages and energies.
 */
#include "ants/ant.h"

#include <gtest/gtest.h>

#include "ants/looks.h"
#include "ants/population.h"
#include "tests/support/test_world.h"

namespace ants {
namespace {

using support::Shown;

// The map's first character lies at (1, 2), so the 'm' at index 1 of the first line is the ant at
// (2, 2), met first and listed last.
TEST(PopulateFromMap, ListsTheAntsInReverseScanOrder) {
  support::TestWorld w({".m....", "......", "..m.m."}, 1, 2);
  w.population().PopulateFromMap(w.grid(), w.random, w.rules);
  std::vector<std::pair<int, int>> cells;
  for (Ant* ant : w.PopulationList()) cells.push_back({ant->x, ant->y});
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{5, 4}, {3, 4}, {2, 2}}));
}

TEST(PopulateFromMap, DrawsTheSpeciesBeforeTheSex) {
  support::TestWorld w({"mm"}, 5, 2);
  // First ant: species draw 1 (species 2), sex draw 15 (female); second: 0 (species 1), 9 (male).
  w.random.Script({1, 15, 0, 9});
  w.population().PopulateFromMap(w.grid(), w.random, w.rules);
  std::vector<Ant*> list = w.PopulationList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->species, 2);
  EXPECT_EQ(list[1]->female(), 1);
  EXPECT_EQ(list[0]->species, 1);
  EXPECT_EQ(list[0]->female(), 0);
}

TEST(PopulateFromMap, AMapWithoutAntsGivesAnEmptyPopulation) {
  support::TestWorld w({"zzjx.", "....."});
  w.population().PopulateFromMap(w.grid(), w.random, w.rules);
  EXPECT_TRUE(w.population().Empty());
}

TEST(SpawnAnt, ReplacesFoodOrACorpseAndShowsTheAntOfItsSpecies) {
  for (auto [code, species] : {std::pair{'j', 1}, {'x', 2}, {'.', 1}}) {
    support::TestWorld w;
    w.Set(10, 10, code);
    // One draw is enough, as the species is given and just the sex is left to chance.
    w.random.Script({10});
    const Ant& ant =
        w.population().SpawnAnt(w.grid(), w.random, w.rules, 10, 10, static_cast<uint8_t>(species));
    EXPECT_EQ(w.PopulationList().front(), &ant);
    EXPECT_EQ(w.Code(10, 10), 'm');
    EXPECT_EQ(w.grid().AntAt(10, 10), &ant);
    EXPECT_EQ(w.ShownAt(10, 10), (Shown{'m', static_cast<uint8_t>(species)}));
    EXPECT_EQ(ant.age(), 1);
    EXPECT_EQ(ant.energy(), 30);
    EXPECT_EQ(ant.fear, 0);
    EXPECT_EQ(ant.female(), 1);
    EXPECT_EQ(ant.targetDistance, 0);
    EXPECT_EQ(ant.will, 0);
    EXPECT_EQ(ant.marks, (std::array<uint8_t, 9>{}));
  }
}

TEST(AntDone, LeavesACorpseWithoutAnAntReference) {
  support::TestWorld w;
  // AntDone changes the cell alone; unlinking the ant is left to the walk.
  w.PlaceAnt(10, 10, 1).AntDone(w.grid());
  EXPECT_EQ(w.Code(10, 10), 'x');
  EXPECT_EQ(w.grid().AntAt(10, 10), nullptr);
  EXPECT_EQ(w.ShownAt(10, 10), (Shown{'x', 0}));
}

// The looks kept by table are the scores of the ant as it is, at every age, energy and sex.
TEST(LooksOf, AreTheScoresOfTheAntAtEveryAgeEnergyAndSex) {
  support::TestWorld w;
  for (uint8_t species : {uint8_t{1}, uint8_t{2}}) {
    Ant& ant = w.PlaceAnt(10, 10, species);
    for (uint8_t female : std::array<uint8_t, 4>{0, 1, 2, 9}) {
      ant.SetFemale(w.grid(), female);
      // Ages above 55 matter, as 35 less the distance from 20 then wraps in its byte. At 56 it is
      // 35 - 36 = -1, kept as 255, and the 1 that energy 10 adds carries out of the byte; LooksOf
      // has to mask that off before it sets the energy.
      for (int age = 0; age < 256; ++age) {
        ant.SetAge(w.grid(), static_cast<uint8_t>(age));
        for (int energy = 0; energy < 256; ++energy) {
          ant.SetEnergy(w.grid(), static_cast<uint8_t>(energy));
          auto flags = static_cast<uint8_t>(world::SpeciesFlag(species) |
                                            (IsReadyFemale(ant) ? world::kShowsReadyMate : 0));
          ASSERT_EQ(LooksOf(ant), SeenAs(flags, EnemyScore(ant), MateScore(ant), ant.energy()))
              << "species " << int{species} << ", female " << int{female} << ", age " << age
              << ", energy " << energy;
        }
      }
    }
    w.grid().MoveCell(10, 10, 10, 10, world::kEmpty, 0);
  }
}

// The marks are kept in the order the log prints them, the centre last; every direction has its
// own mark, and MarkDx and MarkDy give back the direction of each.
TEST(MarkIndex, IsTheLogsOrderAndItsInverseGivesTheDirectionBack) {
  const std::array<std::pair<int, int>, 9> order = {
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 0}}};
  for (std::size_t index = 0; index < order.size(); ++index) {
    const auto [dx, dy] = order[index];
    // For (1, 0) the place by rows is 5, and as the centre, at 4, is moved to the end, the index
    // is 4. MarkDx undoes this with (4 + 1) % 3 - 1 = 1.
    EXPECT_EQ(MarkIndex(dx, dy), index) << dx << "," << dy;
    EXPECT_EQ(MarkDx(index), dx) << index;
    EXPECT_EQ(MarkDy(index), dy) << index;
  }
}

TEST(MinByte, ComparesUnsignedValues) {
  // As signed bytes 200 would be -56 and count as the smaller.
  EXPECT_EQ(MinByte(200, 100), 100);
  EXPECT_EQ(MinByte(0, 255), 0);
  EXPECT_EQ(MinByte(7, 7), 7);
}

TEST(ReleasePopulation, EmptiesTheListWithoutCorpses) {
  support::TestWorld w;
  for (int column = 2; column < 6; ++column) w.PlaceAnt(column, 3, 1);
  w.population().Release();
  EXPECT_TRUE(w.population().Empty());
  // The cell keeps its ant's code, since releasing does not go through AntDone.
  EXPECT_EQ(w.Code(4, 3), 'm');
}

// The walk of a turn: ants in list order, the dead unlinked where met, newborns left for later.
TEST(Walk, VisitsTheLivingInOrderAndLeavesNewbornsForTheNextWalk) {
  support::TestWorld w;
  for (int column = 10; column <= 50; column += 10) w.PlaceAnt(column, 10, 1);
  w.PopulationList()[1]->SetEnergy(w.grid(), 0);  // the ant at column 40
  std::vector<int> visited;
  w.population().Walk(w.grid(), [&](Ant& ant) {
    visited.push_back(ant.x);
    // The new ant goes in at the head, which the walk has already passed, so this walk does not
    // reach it.
    if (ant.x == 30) w.PlaceAnt(60, 10, 2);
  });
  EXPECT_EQ(visited, (std::vector<int>{50, 30, 20, 10}));
  EXPECT_EQ(w.Code(40, 10), 'x');
  std::vector<int> left;
  for (Ant* ant : w.PopulationList()) left.push_back(ant->x);
  EXPECT_EQ(left, (std::vector<int>{60, 50, 30, 20, 10}));
}

}  // namespace
}  // namespace ants
