// Wall shadows: the cells of the vision window that a wall hides. Worked out at compile time
// into the table a perception reads, and stated here as the rules read.
#pragma once

#include <utility>

#include "world/vision.h"

namespace world {

// Hides the cells from (startDx, startDy) on, a step at a time, to the edge of the window.
constexpr void ClearRun(VisionWindow& window, int startDx, int startDy, int stepDx, int stepDy) {
  for (int dx = startDx, dy = startDy; InWindow(dx, dy); dx += stepDx, dy += stepDy) {
    Flag(window, dx, dy) = 0;
  }
}

namespace shadow_detail {

constexpr void Clear(VisionWindow& window, int dx, int dy) {
  if (InWindow(dx, dy)) Flag(window, dx, dy) = 0;
}

// The shadow of a wall off the axes and the diagonals widens by one cell per cell of distance
// along its larger offset, `major`; `cell` maps (step along, step across) to the window.
template <typename Cell>
constexpr void ShadowWedge(VisionWindow& window, int major, Cell cell) {
  for (int p = 1; p <= kVisionRadius - major; ++p) {
    for (int q = 0; q <= p; ++q) {
      auto [dx, dy] = cell(p, q);
      Clear(window, dx, dy);
    }
  }
}

constexpr void DiagonalShadow(VisionWindow& window, int dx, int dy, int sx, int sy) {
  ClearRun(window, dx + sx, dy + sy, sx, sy);
  for (int startX = dx + 2 * sx, startY = dy + sy; InWindow(startX, startY);
       startX += 3 * sx, startY += 2 * sy) {
    ClearRun(window, startX, startY, sx, sy);
  }
  for (int startX = dx + sx, startY = dy + 2 * sy; InWindow(startX, startY);
       startX += 2 * sx, startY += 3 * sy) {
    ClearRun(window, startX, startY, sx, sy);
  }
}

// The runs behind a wall on an axis at the signed offset `along`; `run` clears one run from
// (offset across the axis, offset along it), so one routine serves both axes.
template <typename Run>
constexpr void AxisShadow(int along, Run run) {
  int s = along > 0 ? 1 : -1;
  run(0, along + s);
  run(1, along + s);
  run(-1, along + s);
  for (int side = 2, at = along + 3 * s; InWindow(side, at); ++side, at += s) run(side, at);
  for (int side = -2, at = along + 3 * s; InWindow(side, at); --side, at += s) run(side, at);
}

}  // namespace shadow_detail

// Hides what a wall at (dx, dy) hides of the window.
constexpr void CastShadow(VisionWindow& window, int8_t dx, int8_t dy) {
  using namespace shadow_detail;
  int a = (dx < 0 ? -dx : dx);
  int b = (dy < 0 ? -dy : dy);
  int sx = dx > 0 ? 1 : -1;
  int sy = dy > 0 ? 1 : -1;
  if (dx == 0) {
    AxisShadow(dy, [&](int side, int at) { ClearRun(window, side, at, 0, sy); });
  } else if (dy == 0) {
    AxisShadow(dx, [&](int side, int at) { ClearRun(window, at, side, sx, 0); });
  } else if (a == b) {
    DiagonalShadow(window, dx, dy, sx, sy);
  } else if (a > b) {
    ShadowWedge(window, a, [&](int p, int q) { return std::pair{dx + sx * p, dy + sy * q}; });
  } else {
    ShadowWedge(window, b, [&](int q, int p) { return std::pair{dx + sx * p, dy + sy * q}; });
  }
}

}  // namespace world
