/*
 * Holds the precomputed scan tables to the functions they are built from. The full ring scan is
 * filtered for each grid position and compared with a live RingScan there, and each shadow set is
 * compared with a fresh CastShadow. Both tables number cells by scan order, so the ring starts,
 * the window places and the ScanSet operations are checked as well.
 */
#include "world/window_tables.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "world/shadow.h"
#include "world/vision.h"

namespace world {
namespace {

using Visit = std::tuple<int, int, int>;

// Keeps the visits in call order, so comparing two of these vectors tests the order as well as the
// cells.
std::vector<Visit> RingScanAt(uint8_t x, uint8_t y) {
  std::vector<Visit> visits;
  RingScan(x, y, [&](int dx, int dy, uint8_t ring) { visits.push_back({dx, dy, ring}); });
  return visits;
}

TEST(FullRingScan, LessTheCellsOffTheGridIsTheRingScanOfEveryCell) {
  const auto& scan = kFullRingScan;
  for (uint8_t x = 1; x <= world::kColumns; ++x) {
    for (uint8_t y = 1; y <= world::kRows; ++y) {
      std::vector<Visit> onGrid;
      for (const ScanCell& cell : scan) {
        // At (1, 1) only offsets with dx and dy from 0 to 7 pass, which leaves 8 * 8 - 1 = 63 of
        // the 224 cells.
        if (world::OnGrid(x + cell.dx, y + cell.dy))
          onGrid.push_back({cell.dx, cell.dy, cell.ring});
      }
      ASSERT_EQ(onGrid, RingScanAt(x, y)) << "at (" << int{x} << ", " << int{y} << ")";
    }
  }
}

TEST(FullRingScan, RingsStartWhereFirstScanCellSaysAndCellsKnowTheirWindowPlace) {
  const auto& scan = kFullRingScan;
  for (std::size_t i = 0; i < scan.size(); ++i) {
    int ring = scan[i].ring;
    // Ring 2, for example, must fill places 8 to 23, as FirstScanCell gives 8 for ring 2 and 24
    // for ring 3.
    EXPECT_GE(i, FirstScanCell(ring));
    EXPECT_LT(i, FirstScanCell(ring + 1));
    EXPECT_EQ(scan[i].window, WindowIndex(scan[i].dx, scan[i].dy));
  }
  EXPECT_EQ(FirstScanCell(kVisionRadius + 1), kScanCells);
}

TEST(Shadows, HoldWhatCastShadowHidesForEveryWallOffset) {
  const auto& scan = kFullRingScan;
  for (std::size_t wall = 0; wall < scan.size(); ++wall) {
    VisionWindow window;
    // Every cell starts visible in a new window, so a 0 found later comes from this wall alone.
    for (auto& column : window) column.fill(1);
    CastShadow(window, scan[wall].dx, scan[wall].dy);
    for (std::size_t cell = 0; cell < scan.size(); ++cell) {
      bool hidden = Flag(window, scan[cell].dx, scan[cell].dy) == 0;
      ASSERT_EQ(Contains(kShadows[wall], cell), hidden)
          << "wall (" << int{scan[wall].dx} << ", " << int{scan[wall].dy} << "), cell ("
          << int{scan[cell].dx} << ", " << int{scan[cell].dy} << ")";
    }
  }
}

TEST(ScanSet, VisitsItsCellsInScanOrderAcrossWords) {
  ScanSet set;
  // In ascending order, with cells on both sides of the word boundaries at 64 and 128.
  const std::vector<std::size_t> cells = {0, 5, 63, 64, 127, 128, 200, kScanCells - 1};
  for (std::size_t cell : cells) Add(set, cell);
  std::vector<std::size_t> visited;
  ForEachCell(set, [&](std::size_t cell) { visited.push_back(cell); });
  EXPECT_EQ(visited, cells);

  visited.clear();
  ForEachCell(Without(set, FirstCells(64)), [&](std::size_t cell) { visited.push_back(cell); });
  EXPECT_EQ(visited, (std::vector<std::size_t>{64, 127, 128, 200, kScanCells - 1}));
  // 0 and 64 give an empty and a full first word, 130 ends two bits into the third, and kScanCells
  // fills half of the fourth.
  for (std::size_t count :
       {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{130}, kScanCells}) {
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      EXPECT_EQ(Contains(FirstCells(count), cell), cell < count) << count << " " << cell;
    }
  }
}

}  // namespace
}  // namespace world
