// Tables that a perception reads instead of working the scan order and the wall shadows out
// again for every ant: both depend only on the offset, never on the world.
#include "perception/vision.h"

namespace perception {
namespace {

// A cell whose window lies wholly on the grid.
constexpr uint8_t kMiddleColumn = 40;
constexpr uint8_t kMiddleRow = 25;

std::array<ScanCell, kScanCells> BuildFullRingScan() {
  std::array<ScanCell, kScanCells> cells{};
  std::size_t next = 0;
  RingScan(kMiddleColumn, kMiddleRow, [&](int dx, int dy, uint8_t ring) {
    cells[next++] = {static_cast<int8_t>(dx), static_cast<int8_t>(dy), ring,
                     static_cast<uint8_t>(WindowIndex(dx, dy))};
  });
  return cells;
}

std::array<ScanSet, kScanCells> BuildShadows() {
  const std::array<ScanCell, kScanCells>& scan = FullRingScan();
  std::array<ScanSet, kScanCells> shadows{};
  for (std::size_t wall = 0; wall < kScanCells; ++wall) {
    VisionWindow window;
    for (auto& column : window) column.fill(1);
    CastShadow(window, scan[wall].dx, scan[wall].dy);
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      if (Flag(window, scan[cell].dx, scan[cell].dy) == 0) Add(shadows[wall], cell);
    }
  }
  return shadows;
}

}  // namespace

const std::array<ScanCell, kScanCells>& FullRingScan() {
  static const std::array<ScanCell, kScanCells> cells = BuildFullRingScan();
  return cells;
}

const std::array<ScanSet, kScanCells>& Shadows() {
  static const std::array<ScanSet, kScanCells> shadows = BuildShadows();
  return shadows;
}

}  // namespace perception
