// The wall shadows that a perception reads instead of working them out again for every ant: a
// shadow depends only on the offset of its wall, never on the world.
#pragma once

#include "world/shadow.h"
#include "world/vision.h"

namespace world {

// For each cell of the full ring scan, the cells CastShadow hides for a wall there.
inline constexpr std::array<ScanSet, kScanCells> kShadows = [] {
  const auto& scan = kFullRingScan;
  std::array<ScanSet, kScanCells> shadows{};
  for (std::size_t wall = 0; wall < kScanCells; ++wall) {
    VisionWindow window{};
    for (auto& column : window) column.fill(1);
    CastShadow(window, scan[wall].dx, scan[wall].dy);
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      if (Flag(window, scan[cell].dx, scan[cell].dy) == 0) Add(shadows[wall], cell);
    }
  }
  return shadows;
}();

}  // namespace world
