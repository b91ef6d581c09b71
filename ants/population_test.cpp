#include "ants/population.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/test_world.h"

namespace ants {
namespace {

using Cell = std::pair<int, int>;

std::vector<Cell> Listed(support::TestWorld& w) {
  std::vector<Cell> cells;
  for (Ant* ant : w.PopulationList()) cells.push_back({ant->x, ant->y});
  return cells;
}

// The storage of dead ants serves the newborns: over turns of more ants than a block holds, with
// deaths and births in every walk, the list stays newest first and the living stay on their cells.
TEST(PopulationStorage, DeathsAndBirthsOverManyBlocksKeepTheListInOrder) {
  support::TestWorld w;
  std::vector<Cell> expected;  // newest first
  auto place = [&](int column, int row) {
    w.PlaceAnt(column, row, 1);
    expected.insert(expected.begin(), {column, row});
  };
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 70; ++column) place(column, row);
  }
  for (std::size_t turn = 0; turn < 3; ++turn) {
    std::vector<Cell> walked;
    std::vector<Cell> survivors;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if ((k + turn) % 3 == 0) {
        w.PopulationList()[k]->SetEnergy(w.grid(), 0);
      } else {
        survivors.push_back(expected[k]);
      }
    }
    std::vector<Cell> born;
    int births = 0;
    w.population().Walk(w.grid(), [&](Ant& ant) {
      walked.push_back({ant.x, ant.y});
      if (walked.size() % 2 == 0) {
        Cell cell{1 + births % 70, 20 + static_cast<int>(turn) * 8 + births / 70};
        ++births;
        w.PlaceAnt(cell.first, cell.second, 2);
        born.insert(born.begin(), cell);
      }
    });
    EXPECT_EQ(walked, survivors);
    expected = born;
    expected.insert(expected.end(), survivors.begin(), survivors.end());
    ASSERT_EQ(Listed(w), expected);
  }
  for (Ant* ant : w.PopulationList()) EXPECT_EQ(w.grid().AntAt(ant->x, ant->y), ant);
}

TEST(PopulationStorage, ClearEndsEveryAntAndTheNextAntsComeAlone) {
  support::TestWorld w;
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 75; ++column) w.PlaceAnt(column, row, 1);
  }
  w.population().Clear();
  EXPECT_TRUE(w.population().Empty());
  EXPECT_EQ(w.Code(4, 3), 'm');  // no corpses: the grid is the caller's to lay anew
  for (int column = 10; column <= 30; column += 10) w.PlaceAnt(column, 20, 2);
  EXPECT_EQ(Listed(w), (std::vector<Cell>{{30, 20}, {20, 20}, {10, 20}}));
}

#if defined(__SANITIZE_ADDRESS__)
// A pool must not hide a dead ant still in use: AddressSanitizer reports it as it would for an
// ant in memory of its own.
TEST(PopulationStorageDeathTest, AnAntUsedAfterItsDeathIsReported) {
  support::TestWorld w;
  Ant& doomed = w.PlaceAnt(10, 10, 1);
  w.PlaceAnt(20, 10, 1);
  doomed.SetEnergy(w.grid(), 0);
  w.population().Walk(w.grid(), [](Ant&) {});
  EXPECT_DEATH(static_cast<void>(*static_cast<volatile const uint8_t*>(&doomed.x)),
               "use-after-poison");
}
#endif

}  // namespace
}  // namespace ants
