#include "world/grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace world {
namespace {

struct Change {
  int column;
  int row;
  CellCode code;
  uint8_t species;
  bool operator==(const Change&) const = default;
};

class Recorder final : public GridObserver {
 public:
  void CellChanged(uint8_t column, uint8_t row, CellCode code, uint8_t species) override {
    changes.push_back({column, row, code, species});
  }
  std::vector<Change> changes;
};

struct Token {
  SeenAnt looks;
};

SeenAnt LooksOf(const Token& token) {
  return token.looks;
}

// A step of an ant, by a MoveCell or by the MoveAnt of an ant's action and the ShowAnt after it,
// carries the ant's reference over whatever the destination held, tells the observer of both
// cells, and leaves what ants see as if worked out afresh, with the ant's looks of the end.
TEST(MoveCell, AStepCarriesTheAntOverWhateverTheDestinationHeld) {
  for (bool byMoveAnt : {false, true}) {
    for (CellCode before : {kEmpty, kFood, kCorpse}) {
      MapCells cells = EmptyCells();
      CellOf(cells, 11, 9) = before;
      Grid<Token> grid(cells);
      Recorder recorder;
      grid.SetObserver(&recorder);
      Token ant{{kShowsSpecies2, 1, 2, 3}};
      grid.PlaceAnt(10, 10, ant, 2);
      recorder.changes.clear();
      ant.looks = {kShowsSpecies2 | kShowsReadyMate, 4, 5, 6};
      if (byMoveAnt) {
        grid.MoveAnt(10, 10, 11, 9, 2);
      } else {
        grid.MoveCell(10, 10, 11, 9, kAnt, 2);
      }
      grid.ShowAnt(11, 9);
      EXPECT_EQ(grid.Code(10, 10), kEmpty);
      EXPECT_EQ(grid.Code(11, 9), kAnt);
      EXPECT_EQ(grid.AntAt(10, 10), nullptr);
      EXPECT_EQ(grid.AntAt(11, 9), &ant);
      EXPECT_FALSE(grid.Blocked(10, 10));
      EXPECT_TRUE(grid.Blocked(11, 9));
      EXPECT_EQ(grid.Sight().SeenAntAt(11, 9), ant.looks);
      EXPECT_TRUE(grid.Sight().SameCellsAs(*grid.RebuiltSight()));
      EXPECT_EQ(recorder.changes, (std::vector<Change>{{10, 10, kEmpty, 0}, {11, 9, kAnt, 2}}));
    }
  }
}

TEST(MoveCell, InPlaceSetsTheCellAndDropsItsAntReference) {
  Grid<Token> grid;
  Recorder recorder;
  grid.SetObserver(&recorder);
  Token ant;
  grid.PlaceAnt(10, 10, ant, 1);
  EXPECT_EQ(grid.AntAt(10, 10), &ant);
  grid.MoveCell(10, 10, 10, 10, kFood, 0);
  EXPECT_EQ(grid.Code(10, 10), kFood);
  EXPECT_EQ(grid.AntAt(10, 10), nullptr);
  // Placing tells of the cell as a move in place does: emptied, then the ant.
  EXPECT_EQ(recorder.changes,
            (std::vector<Change>{
                {10, 10, kEmpty, 0}, {10, 10, kAnt, 1}, {10, 10, kEmpty, 0}, {10, 10, kFood, 0}}));
}

TEST(Blocked, AntsWallsAndCellsOffTheGrid) {
  MapCells cells = EmptyCells();
  CellOf(cells, 5, 5) = kWall;
  CellOf(cells, 6, 5) = kAnt;
  CellOf(cells, 7, 5) = kFood;
  CellOf(cells, 8, 5) = kCorpse;
  Grid<Token> grid(cells);
  // Food and corpses may be entered. The ant cell blocks by its code alone, with no token placed
  // on it. Off the grid, the cases reach one cell out, such as column 80, and two, such as (81,
  // 51).
  const std::pair<std::pair<int, int>, bool> cases[] = {
      {{5, 5}, true},   {{6, 5}, true},   {{7, 5}, false}, {{8, 5}, false}, {{9, 5}, false},
      {{0, 5}, true},   {{80, 5}, true},  {{5, 0}, true},  {{5, 50}, true}, {{79, 49}, false},
      {{-1, -1}, true}, {{81, 51}, true}, {{1, 1}, false},
  };
  for (auto [cell, blocked] : cases) {
    EXPECT_EQ(grid.Blocked(cell.first, cell.second), blocked) << cell.first << ":" << cell.second;
  }
}

// What blocks entry moves with the cells: an ant's old cell is free once it steps away, and a
// wall taken down leaves a cell that may be entered.
TEST(Blocked, FollowsEveryChangeOfACell) {
  Grid<Token> grid;
  Token ant;
  grid.PlaceAnt(10, 10, ant, 1);
  grid.MoveCell(10, 10, 11, 10, kAnt, 1);
  EXPECT_FALSE(grid.Blocked(10, 10));
  EXPECT_TRUE(grid.Blocked(11, 10));
  // The ant becomes a corpse where it stands, which must free the cell again.
  grid.MoveCell(11, 10, 11, 10, kCorpse, 0);
  EXPECT_FALSE(grid.Blocked(11, 10));
  grid.MoveCell(12, 10, 12, 10, kWall, 0);
  EXPECT_TRUE(grid.Blocked(12, 10));
  grid.MoveCell(12, 10, 12, 10, kEmpty, 0);
  EXPECT_FALSE(grid.Blocked(12, 10));
}

// Grids share nothing: a change to one is no change to another.
TEST(Grid, GridsAreIndependentOfEachOther) {
  Grid<Token> first;
  Grid<Token> second;
  // The sight is held by pointer and the codes by value; each grid has to own both.
  first.MoveCell(3, 3, 3, 3, kWall, 0);
  EXPECT_EQ(first.Code(3, 3), kWall);
  EXPECT_EQ(second.Code(3, 3), kEmpty);
}

}  // namespace
}  // namespace world
