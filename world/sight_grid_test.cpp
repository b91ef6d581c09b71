#include "world/sight_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "world/grid.h"
#include "world/vision.h"

namespace world {
namespace {

struct Token {
  SeenAnt looks;
};

SeenAnt LooksOf(const Token& token) {
  return token.looks;
}

// The place in the full ring scan of offset (dx, dy).
std::size_t ScanPlace(int dx, int dy) {
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    if (kFullRingScan[cell].dx == dx && kFullRingScan[cell].dy == dy) return cell;
  }
  ADD_FAILURE() << "no cell " << dx << ", " << dy;
  return kScanCells;
}

constexpr SeenAnt kRedAnt{kShowsSpecies1 | kShowsReadyMate, 31, 40, 22};

TEST(SightGrid, AMovingAntTakesItsLooksAlongAndLeavesNothingBehind) {
  Grid<Token> grid;
  Token ant{kRedAnt};
  grid.PlaceAnt(10, 10, ant, 1);
  grid.MoveCell(10, 10, 12, 11, kAnt, 1);
  const SightGrid& sight = grid.Sight();
  EXPECT_EQ(sight.Flags(10, 10), 0);
  EXPECT_EQ(sight.Flags(12, 11), kRedAnt.flags | kBlocksEntry);
  EXPECT_EQ(sight.SeenAntAt(12, 11), kRedAnt);
  ScanContents blue = sight.ContentsSeenFrom(10, 10, 2, true);
  EXPECT_TRUE(Contains(blue.fearsome(), ScanPlace(2, 1)));
  EXPECT_FALSE(Contains(blue.kin(), ScanPlace(2, 1)));
  ScanContents red = sight.ContentsSeenFrom(10, 10, 1, true);
  EXPECT_TRUE(Contains(red.kin(), ScanPlace(2, 1)));
  EXPECT_TRUE(Contains(red.readyKin(), ScanPlace(2, 1)));
  EXPECT_FALSE(Contains(red.fearsome(), ScanPlace(2, 1)));
  // Without mates asked for there are no ready kin; a seer of neither species has no kin at all.
  EXPECT_FALSE(Contains(sight.ContentsSeenFrom(10, 10, 1, false).readyKin(), ScanPlace(2, 1)));
  ScanContents stranger = sight.ContentsSeenFrom(10, 10, 3, true);
  EXPECT_TRUE(Contains(stranger.fearsome(), ScanPlace(2, 1)));
  EXPECT_FALSE(Contains(stranger.kin(), ScanPlace(2, 1)));
  EXPECT_TRUE(sight.SameCellsAs(*grid.RebuiltSight()));
}

TEST(SightGrid, AnAntShownAfterAChangeLooksAsItNowIs) {
  Grid<Token> grid;
  Token ant{kRedAnt};
  grid.PlaceAnt(20, 20, ant, 1);
  ant.looks = {kShowsSpecies1, 3, 4, 5};
  EXPECT_FALSE(grid.Sight().SameCellsAs(*grid.RebuiltSight()));
  grid.ShowAnt(20, 20);
  EXPECT_EQ(grid.Sight().SeenAntAt(20, 20), ant.looks);
  EXPECT_EQ(grid.Sight().Flags(20, 20), kShowsSpecies1 | kBlocksEntry);
  EXPECT_TRUE(grid.Sight().SameCellsAs(*grid.RebuiltSight()));
}

TEST(SightGrid, CellCodesShowAsTheirFlags) {
  const std::pair<CellCode, uint8_t> cases[] = {{kEmpty, 0},
                                                {kWall, kShowsWall | kBlocksEntry},
                                                {kFood, kShowsEdible},
                                                {kCorpse, kShowsEdible | kShowsCorpse},
                                                {kAnt, kBlocksEntry}};  // without its ant
  for (auto [code, flags] : cases) {
    Grid<Token> grid;
    grid.MoveCell(5, 6, 5, 6, code, 0);
    EXPECT_EQ(grid.Sight().Flags(5, 6), flags) << code;
    EXPECT_TRUE(grid.Sight().SameCellsAs(*grid.RebuiltSight())) << code;
  }
}

// A wall put down or taken away after the seen cells were worked out changes them.
TEST(SightGrid, SeenCellsFollowTheWalls) {
  Grid<Token> grid;
  std::size_t behind = ScanPlace(3, 0);
  EXPECT_TRUE(Contains(grid.Sight().SeenFrom(10, 10), behind));
  grid.MoveCell(11, 10, 11, 10, kWall, 0);
  EXPECT_FALSE(Contains(grid.Sight().SeenFrom(10, 10), behind));
  EXPECT_TRUE(grid.Sight().SameSeenCellsAs(*grid.RebuiltSight()));
  grid.MoveCell(11, 10, 11, 10, kEmpty, 0);
  EXPECT_TRUE(Contains(grid.Sight().SeenFrom(10, 10), behind));
  EXPECT_TRUE(grid.Sight().SameSeenCellsAs(*grid.RebuiltSight()));
}

// A lone wall hides something from every position within six rings of it and nothing from any
// other, in the middle of the grid, in its corners and on its edges: positions that have no wall
// in sight see every cell without a kept set, and which they are must follow the walls exactly.
TEST(SightGrid, OnlyAWallWithinSixRingsHidesAnything) {
  constexpr ScanSet kEveryCell = FirstCells(kScanCells);
  for (auto [wallX, wallY] : {std::pair{40, 25}, std::pair{1, 1}, std::pair{79, 49},
                              std::pair{1, 30}, std::pair{60, 49}}) {
    MapCells cells = EmptyCells();
    CellOf(cells, wallX, wallY) = kWall;
    Grid<Token> grid(cells);
    for (int x = 1; x <= kColumns; ++x) {
      for (int y = 1; y <= kRows; ++y) {
        if (x == wallX && y == wallY) continue;
        bool near = std::max(std::abs(x - wallX), std::abs(y - wallY)) <= kVisionRadius - 1;
        bool hides = grid.Sight().SeenFrom(x, y).words != kEveryCell.words;
        EXPECT_EQ(hides, near) << "wall " << wallX << ":" << wallY << ", seer " << x << ":" << y;
      }
    }
  }
}

MapCells FoodInAWalledFrame() {
  MapCells cells = EmptyCells();
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) {
      bool frame = x == 1 || x == kColumns || y == 1 || y == kRows;
      CellOf(cells, x, y) = frame ? kWall : kFood;
    }
  }
  return cells;
}

// The walls of a walled frame hide only frame walls and cells off the grid: every seer sees all
// the food in its window, and without the shadow pass. A gap in the frame lets its walls hide what
// lies in it again, beside a seer next to the frame as at a corner.
TEST(SightGrid, AWalledFrameHidesNothingThatShows) {
  constexpr ScanSet kEveryCell = FirstCells(kScanCells);
  Grid<Token> grid(FoodInAWalledFrame());
  for (int x = 2; x < kColumns; ++x) {
    for (int y = 2; y < kRows; ++y) {
      ASSERT_EQ(grid.Sight().SeenFrom(x, y).words, kEveryCell.words) << x << ":" << y;
      ScanContents contents = grid.Sight().ContentsSeenFrom(x, y, 1, false);
      for (std::size_t cell = 0; cell < kScanCells; ++cell) {
        int column = x + kFullRingScan[cell].dx;
        int row = y + kFullRingScan[cell].dy;
        bool food = column > 1 && column < kColumns && row > 1 && row < kRows;
        ASSERT_EQ(Contains(contents.edible(), cell), food) << x << ":" << y << " cell " << cell;
      }
    }
  }
  // In a gap in the frame, food is hidden by the frame wall before it from a seer near the frame.
  for (auto [seerX, seerY, gapX, gapY] :
       {std::array<uint8_t, 4>{2, 10, 1, 14}, std::array<uint8_t, 4>{78, 40, 79, 44},
        std::array<uint8_t, 4>{10, 2, 14, 1}, std::array<uint8_t, 4>{3, 3, 1, 7}}) {
    Grid<Token> gapped(FoodInAWalledFrame());
    gapped.MoveCell(gapX, gapY, gapX, gapY, kFood, 0);
    ScanContents contents = gapped.Sight().ContentsSeenFrom(seerX, seerY, 1, false);
    EXPECT_FALSE(Contains(contents.edible(), ScanPlace(gapX - seerX, gapY - seerY)))
        << "gap " << gapX << ":" << gapY;
    EXPECT_TRUE(Contains(contents.edible(), ScanPlace(0, 1))) << "gap " << gapX << ":" << gapY;
  }
}

// A window reaching off the grid reads nothing there, on a map without a border too.
TEST(SightGrid, CellsOffTheGridShowNothing) {
  MapCells cells = EmptyCells();
  for (auto& column : cells) column.fill(kFood);
  Grid<Token> grid(cells);
  for (auto [x, y] : {std::pair{1, 1}, std::pair{79, 49}, std::pair{3, 47}, std::pair{40, 25}}) {
    ScanContents contents = grid.Sight().ContentsSeenFrom(x, y, 1, true);
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      bool onGrid = OnGrid(x + kFullRingScan[cell].dx, y + kFullRingScan[cell].dy);
      EXPECT_EQ(Contains(contents.edible(), cell), onGrid) << x << ":" << y << " cell " << cell;
    }
  }
}

TEST(SightGrid, TheEightNeighboursAreBlockedByWallsAndAntsOnly) {
  Grid<Token> grid;
  Token ant{kRedAnt};
  grid.MoveCell(9, 9, 9, 9, kWall, 0);
  grid.PlaceAnt(11, 11, ant, 1);
  grid.MoveCell(10, 9, 10, 9, kFood, 0);
  ScanContents contents = grid.Sight().ContentsSeenFrom(10, 10, 2, false);
  ScanSet expected;
  Add(expected, ScanPlace(-1, -1));
  Add(expected, ScanPlace(1, 1));
  EXPECT_EQ(contents.blockedNeighbours, expected.words[0]);
}

}  // namespace
}  // namespace world
