// Line of sight: the 15 x 15 vision window, the ring scan that visits it, and wall shadows.
#pragma once

#include <array>
#include <cstdint>

#include "ants/ant.h"
#include "world/world.h"

namespace perception {

inline constexpr int kVisionRadius = 7;

// Visibility flags indexed by dx + 7, then dy + 7; 1 visible, 0 hidden.
using VisionWindow = std::array<std::array<uint8_t, 15>, 15>;

constexpr bool InWindow(int dx, int dy) {
  return dx >= -kVisionRadius && dx <= kVisionRadius && dy >= -kVisionRadius &&
         dy <= kVisionRadius;
}

inline uint8_t& Flag(VisionWindow& window, int dx, int dy) {
  return window[static_cast<std::size_t>(dx + kVisionRadius)]
               [static_cast<std::size_t>(dy + kVisionRadius)];
}

void ClearRun(VisionWindow& window, int startDx, int startDy, int stepDx, int stepDy);
void CastShadow(VisionWindow& window, int8_t dx, int8_t dy);

// Visits the cells of rings 1 to 7 around (x, y) that lie on the grid: per ring the top row,
// the bottom row, the right column and the left column, rows left to right, columns top to
// bottom without their corners. Both passes of a perception, and their tie-breaks, use it.
template <typename Visit>
void RingScan(uint8_t x, uint8_t y, Visit visit) {
  for (int ring = 1; ring <= kVisionRadius; ++ring) {
    auto r = static_cast<uint8_t>(ring);
    int rowFrom = -ants::MinByte(r, static_cast<uint8_t>(x - 1));
    int rowTo = ants::MinByte(r, static_cast<uint8_t>(world::kColumns - x));
    int columnFrom = -ants::MinByte(static_cast<uint8_t>(r - 1), static_cast<uint8_t>(y - 1));
    int columnTo = ants::MinByte(static_cast<uint8_t>(r - 1), static_cast<uint8_t>(world::kRows - y));
    if (y - ring >= 1) {
      for (int dx = rowFrom; dx <= rowTo; ++dx) visit(dx, -ring, r);
    }
    if (y + ring <= world::kRows) {
      for (int dx = rowFrom; dx <= rowTo; ++dx) visit(dx, ring, r);
    }
    if (x + ring <= world::kColumns) {
      for (int dy = columnFrom; dy <= columnTo; ++dy) visit(ring, dy, r);
    }
    if (x - ring >= 1) {
      for (int dy = columnFrom; dy <= columnTo; ++dy) visit(-ring, dy, r);
    }
  }
}

}  // namespace perception
