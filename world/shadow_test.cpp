/*
 * Checks wall shadows three ways: against worked examples, against a second statement of the rules
 * as sets, and for the property that a shadow lies wholly beyond its wall's ring. Each check casts
 * one wall into a fully open window and collects the cells that turned to 0. The last tests cover
 * the order in which RingScan visits cells, in open ground and in the corners of the grid.
 */
#include "world/shadow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "world/vision.h"

namespace world {
namespace {

using Cells = std::set<std::pair<int, int>>;

VisionWindow OpenWindow() {
  VisionWindow window;
  for (auto& column : window) column.fill(1);
  return window;
}

Cells HiddenCells(const VisionWindow& window) {
  Cells hidden;
  for (int dx = -7; dx <= 7; ++dx) {
    for (int dy = -7; dy <= 7; ++dy) {
      // Offsets run from -7 to 7 and indexes from 0 to 14, hence the + 7; the centre is
      // window[7][7].
      if (window[static_cast<std::size_t>(dx + 7)][static_cast<std::size_t>(dy + 7)] == 0) {
        hidden.insert({dx, dy});
      }
    }
  }
  return hidden;
}

Cells ShadowOf(int dx, int dy) {
  VisionWindow window = OpenWindow();
  CastShadow(window, static_cast<int8_t>(dx), static_cast<int8_t>(dy));
  return HiddenCells(window);
}

// Rows of hidden cells: for each dy, the inclusive dx ranges hidden in that row.
struct RowRun {
  int dy;
  int fromDx;
  int toDx;
};

Cells FromRows(std::initializer_list<RowRun> rows) {
  Cells cells;
  for (RowRun run : rows) {
    for (int dx = run.fromDx; dx <= run.toDx; ++dx) cells.insert({dx, run.dy});
  }
  return cells;
}

struct ShadowExample {
  int wallDx;
  int wallDy;
  std::size_t count;
  std::vector<RowRun> rows;
};

TEST(CastShadow, WorkedExamplesHideExactlyTheirCells) {
  // In the first example, the wall at (2, 1) has 2 as its larger offset, so the wedge takes steps
  // 1 to 5 along dx, with 2, 3, 4, 5 and 6 cells: 20 in all. Row dy = 1 is hidden from dx = 3 to
  // 7, and row dy = 6 only at dx = 7.
  const std::vector<ShadowExample> examples = {
      {2, 1, 20, {{1, 3, 7}, {2, 3, 7}, {3, 4, 7}, {4, 5, 7}, {5, 6, 7}, {6, 7, 7}}},
      {1, -3, 14, {{-4, 1, 2}, {-5, 1, 3}, {-6, 1, 4}, {-7, 1, 5}}},
      {0, -3, 18, {{-4, -1, 1}, {-5, -1, 1}, {-6, -2, 2}, {-7, -3, 3}}},
      {1,
       0,
       38,
       {{0, 2, 7},
        {1, 2, 7},
        {-1, 2, 7},
        {2, 4, 7},
        {-2, 4, 7},
        {3, 5, 7},
        {-3, 5, 7},
        {4, 6, 7},
        {-4, 6, 7},
        {5, 7, 7},
        {-5, 7, 7}}},
      {6, 0, 3, {{-1, 7, 7}, {0, 7, 7}, {1, 7, 7}}},
      {1, 1, 20, {{2, 2, 3}, {3, 2, 4}, {4, 3, 6}, {5, 4, 7}, {6, 4, 7}, {7, 5, 7}}},
      {3, 3, 10, {{4, 4, 5}, {5, 4, 6}, {6, 5, 7}, {7, 6, 7}}},
      {-2, -2, 15, {{-3, -4, -3}, {-4, -5, -3}, {-5, -7, -4}, {-6, -7, -5}, {-7, -7, -5}}},
  };
  for (const ShadowExample& example : examples) {
    Cells expected;
    for (RowRun run : example.rows) expected.merge(FromRows({run}));
    Cells hidden = ShadowOf(example.wallDx, example.wallDy);
    EXPECT_EQ(hidden, expected) << "wall at (" << example.wallDx << ", " << example.wallDy << ")";
    // A set swallows repeated cells, so the separate count also checks that the rows of the
    // example do not overlap.
    EXPECT_EQ(hidden.size(), example.count);
  }
}

// The shadows stated as sets of cells, independently of the rays and runs that cast them.
bool InShadowBySets(int wallDx, int wallDy, int dx, int dy) {
  int a = std::abs(wallDx);
  int b = std::abs(wallDy);
  int sx = wallDx > 0 ? 1 : -1;
  int sy = wallDy > 0 ? 1 : -1;
  if (wallDx == 0) {
    int q = sy * dy;
    // The half-width stays 1 for two rows and then grows by one a row. For the wall at (0, -3), q
    // = 4 and 5 reach 1 cell to each side, q = 6 reaches 2 and q = 7 reaches 3.
    return b < q && q <= 7 && std::abs(dx) <= std::max(1, q - b - 1);
  }
  if (wallDy == 0) {
    int p = sx * dx;
    return a < p && p <= 7 && std::abs(dy) <= std::max(1, p - a - 1);
  }
  // Measured in the wall's own direction, so one rule serves all four quadrants, and cells on the
  // far side of the viewer come out negative.
  int p = sx * dx;
  int q = sy * dy;
  // For the wall at (2, 1), p = 5 hides q from 1 to min(7, 1 + 5 - 2) = 4.
  if (a > b) return a < p && p <= 7 && b <= q && q <= std::min(7, b + p - a);
  if (b > a) return b < q && q <= 7 && a <= p && p <= std::min(7, a + q - b);
  // The shadow narrows around the diagonal. For the wall at (1, 1), cell (2, 3) is hidden since 3
  // >= 1 + 3 * 1 - 1, while (2, 4) is not, since 4 < 1 + 3 * 2 - 1.
  return p <= 7 && q <= 7 && std::min(p, q) >= a + 1 &&
         std::max(p, q) >= a + 3 * std::abs(p - q) - 1;
}

TEST(CastShadow, AgreesWithTheSetRulesForEveryWallOffset) {
  for (int wallDx = -7; wallDx <= 7; ++wallDx) {
    for (int wallDy = -7; wallDy <= 7; ++wallDy) {
      // The viewer's own cell has no direction to cast in; CastShadow would take it for a wall on
      // an axis.
      if (wallDx == 0 && wallDy == 0) continue;
      Cells expected;
      for (int dx = -7; dx <= 7; ++dx) {
        for (int dy = -7; dy <= 7; ++dy) {
          if (InShadowBySets(wallDx, wallDy, dx, dy)) expected.insert({dx, dy});
        }
      }
      EXPECT_EQ(ShadowOf(wallDx, wallDy), expected)
          << "wall at (" << wallDx << ", " << wallDy << ")";
    }
  }
}

TEST(CastShadow, NeverHidesTheWallsOwnRingOrNearer) {
  for (int wallDx = -7; wallDx <= 7; ++wallDx) {
    for (int wallDy = -7; wallDy <= 7; ++wallDy) {
      if (wallDx == 0 && wallDy == 0) continue;
      int wallRing = std::max(std::abs(wallDx), std::abs(wallDy));
      for (auto [dx, dy] : ShadowOf(wallDx, wallDy)) {
        // CastShadows in the sight grid relies on this: walking outward, it settles whether a wall
        // is hidden when it reaches it, which holds only if no shadow falls on the same ring or a
        // nearer one.
        EXPECT_GT(std::max(std::abs(dx), std::abs(dy)), wallRing);
      }
      if (wallRing == 7) {
        EXPECT_TRUE(ShadowOf(wallDx, wallDy).empty());
      }
    }
  }
}

TEST(ClearRun, StopsAtTheWindowEdgeAndIgnoresAStartOutside) {
  VisionWindow window = OpenWindow();
  ClearRun(window, 5, 5, 1, 1);
  EXPECT_EQ(HiddenCells(window), (Cells{{5, 5}, {6, 6}, {7, 7}}));
  window = OpenWindow();
  // The second step would be inside the window, but the run ends at the first cell outside it,
  // here its start.
  ClearRun(window, 8, 0, -1, 0);
  EXPECT_TRUE(HiddenCells(window).empty());
}

std::vector<std::pair<int, int>> ScanOrder(uint8_t x, uint8_t y, int ring) {
  std::vector<std::pair<int, int>> order;
  RingScan(x, y, [&](int dx, int dy, uint8_t r) {
    if (r == ring) order.push_back({dx, dy});
  });
  return order;
}

TEST(RingScan, VisitsRingsInSegmentOrderAwayFromTheEdges) {
  std::vector<std::pair<int, int>> ring1 = {{-1, -1}, {0, -1}, {1, -1}, {-1, 1},
                                            {0, 1},   {1, 1},  {1, 0},  {-1, 0}};
  EXPECT_EQ(ScanOrder(40, 25, 1), ring1);
  std::vector<std::pair<int, int>> ring2 = ScanOrder(40, 25, 2);
  // Ring 2 has two rows of 5 and two columns of 3 without corners, so the bottom row starts at
  // index 5 and the right column at index 10.
  ASSERT_EQ(ring2.size(), 16u);
  EXPECT_EQ(ring2.front(), std::make_pair(-2, -2));
  EXPECT_EQ(ring2[5], std::make_pair(-2, 2));
  EXPECT_EQ(ring2[10], std::make_pair(2, -1));
  EXPECT_EQ(ring2.back(), std::make_pair(-2, 1));
}

TEST(RingScan, CornerAntsSeeOnlyTheCellsOnTheGrid) {
  for (int ring = 1; ring <= 7; ++ring) {
    std::vector<std::pair<int, int>> topLeft;
    // From cell (1, 1) no offset may be negative, which leaves the bottom row and the right column
    // of each ring: 2 * ring + 1 cells.
    for (int dx = 0; dx <= ring; ++dx) topLeft.push_back({dx, ring});
    for (int dy = 0; dy <= ring - 1; ++dy) topLeft.push_back({ring, dy});
    EXPECT_EQ(ScanOrder(1, 1, ring), topLeft) << "ring " << ring;

    std::vector<std::pair<int, int>> bottomRight;
    for (int dx = -ring; dx <= 0; ++dx) bottomRight.push_back({dx, -ring});
    // Starts one short of the corner, which the top row has already listed.
    for (int dy = -(ring - 1); dy <= 0; ++dy) bottomRight.push_back({-ring, dy});
    EXPECT_EQ(ScanOrder(79, 49, ring), bottomRight) << "ring " << ring;
  }
}

}  // namespace
}  // namespace world
