// The neighbour marks that a sighting lowers: the directions within 45 degrees of it.
#pragma once

#include <array>
#include <cstdint>

#include "ants/ant.h"
#include "perception/vision.h"

namespace perception {

// A sighting between an axis and a diagonal has two such directions; the second is then named
// twice, and lowering a mark twice lowers it no further.
using MarkedDirections = std::array<uint8_t, 3>;

constexpr int Sign(int value) {
  return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

constexpr MarkedDirections DirectionsToward(int dx, int dy) {
  auto mark = [](int ex, int ey) { return static_cast<uint8_t>(ants::MarkIndex(ex, ey)); };
  int sx = Sign(dx);
  int sy = Sign(dy);
  int a = dx * sx;
  int b = dy * sy;
  if (dy == 0) return {mark(sx, -1), mark(sx, 0), mark(sx, 1)};
  if (dx == 0) return {mark(-1, sy), mark(0, sy), mark(1, sy)};
  if (a > b) return {mark(sx, sy), mark(sx, 0), mark(sx, 0)};
  if (b > a) return {mark(sx, sy), mark(0, sy), mark(0, sy)};
  return {mark(sx, sy), mark(sx, 0), mark(0, sy)};
}

// For every offset of the window, by its window index: most sightings of an ant mark directions.
inline constexpr auto kDirectionTable = [] {
  std::array<MarkedDirections, kWindowCells> directions{};
  for (int dx = -kVisionRadius; dx <= kVisionRadius; ++dx) {
    for (int dy = -kVisionRadius; dy <= kVisionRadius; ++dy) {
      if (dx == 0 && dy == 0) continue;
      directions[WindowIndex(dx, dy)] = DirectionsToward(dx, dy);
    }
  }
  return directions;
}();

// A mark once set is only ever lowered: it ends the turn at the lowest value written to it.
inline void LowerMarks(ants::NeighbourMarks& marks, int dx, int dy, uint8_t value) {
  for (uint8_t index : kDirectionTable[WindowIndex(dx, dy)]) {
    uint8_t& mark = marks[index];
    // Which marks a sighting lowers follows no pattern a processor could predict.
    mark = mark == ants::MarkNone || mark > value ? value : mark;
  }
}

// The directions that a sighting lowers, one bit each by MarkIndex, for every offset of the window.
inline constexpr auto kDirectionMasks = [] {
  std::array<uint16_t, kWindowCells> masks{};
  for (std::size_t window = 0; window < kWindowCells; ++window) {
    for (uint8_t index : kDirectionTable[window]) masks[window] |= uint16_t(1u << index);
  }
  return masks;
}();

// The values written to the marks in one perception: a mark ends the turn at the lowest value
// written to it, whatever the order, so it is enough to know which values each direction got.
// Bit 16 * value + MarkIndex stands for that value written in that direction.
struct MarksWritten {
  uint64_t bits = 0;
};

// Writing MarkNone leaves every mark as it is.
inline void WriteToward(MarksWritten& written, int dx, int dy, uint8_t value) {
  written.bits |= uint64_t{kDirectionMasks[WindowIndex(dx, dy)]} << (16 * value);
}

inline void WriteBlocked(MarksWritten& written, std::size_t index) {
  written.bits |= uint64_t{1} << (16 * ants::MarkBlocked + index);
}

inline ants::NeighbourMarks MarksOf(const MarksWritten& written) {
  ants::NeighbourMarks marks{};
  uint64_t lower = 0;  // the directions that a lower value than the one at hand got
  for (uint8_t value = ants::MarkBlocked; value <= ants::MarkKin; ++value) {
    uint64_t got = (written.bits >> (16 * value)) & 0xffff & ~lower;
    for (std::size_t index = 0; index < marks.size(); ++index) {
      marks[index] = static_cast<uint8_t>(marks[index] + value * (got >> index & 1));
    }
    lower |= got;
  }
  return marks;
}

}  // namespace perception
