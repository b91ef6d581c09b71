// The neighbour marks of a perception: which directions a sighting marks, and the marks that the
// values written to them leave.
#pragma once

#include <array>
#include <cstdint>

#include "ants/ant.h"
#include "world/byte_words.h"
#include "world/vision.h"

namespace perception {

constexpr int Sign(int value) {
  return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// The neighbour directions within 45 degrees of a sighting at (dx, dy), one bit each by
// MarkIndex: on an axis or a diagonal that direction and the two beside it, between them the two
// directions the sighting lies between.
constexpr uint16_t DirectionsToward(int dx, int dy) {
  auto bit = [](int ex, int ey) { return static_cast<uint16_t>(1u << ants::MarkIndex(ex, ey)); };
  int sx = Sign(dx);
  int sy = Sign(dy);
  int a = dx * sx;
  int b = dy * sy;
  if (dy == 0) return bit(sx, -1) | bit(sx, 0) | bit(sx, 1);
  if (dx == 0) return bit(-1, sy) | bit(0, sy) | bit(1, sy);
  if (a > b) return bit(sx, sy) | bit(sx, 0);
  if (b > a) return bit(sx, sy) | bit(0, sy);
  return bit(sx, sy) | bit(sx, 0) | bit(0, sy);
}

// DirectionsToward for every offset of the window, by its window index.
inline constexpr auto kDirectionsToward = [] {
  std::array<uint16_t, world::kWindowCells> directions{};
  for (int dx = -world::kVisionRadius; dx <= world::kVisionRadius; ++dx) {
    for (int dy = -world::kVisionRadius; dy <= world::kVisionRadius; ++dy) {
      if (dx == 0 && dy == 0) continue;
      directions[world::WindowIndex(dx, dy)] = DirectionsToward(dx, dy);
    }
  }
  return directions;
}();

// The values written to the marks in one perception. A mark is only ever lowered, so it ends the
// turn at the lowest value written to it whatever the order: it is enough to know which values
// each direction got. Bit 16 * value + MarkIndex stands for that value written that way.
struct MarksWritten {
  uint64_t bits = 0;
};

// A set of directions (bit i for MarkIndex i) spread to one byte per direction, 1 where its bit
// is set: for the first eight directions as one word, byte i for bit i.
inline constexpr auto kSpreadBits = [] {
  std::array<uint64_t, 256> spread{};
  for (std::size_t bits = 0; bits < spread.size(); ++bits) {
    for (std::size_t i = 0; i < 8; ++i) spread[bits] |= uint64_t{bits >> i & 1} << 8 * i;
  }
  return spread;
}();

// The nine marks as bytes: the first eight as one word, byte i for mark i, and the ninth.
struct MarkBytes {
  uint64_t firstEight;
  uint8_t ninth;
};

// Each mark is the lowest value its direction got, worked out for all nine at once as the two
// bits of the values: 1 for blocked and kin, 2 for enemy and kin, each value where no lower one
// was written. Each bit is spread by table to a byte per direction, and the bytes of the two
// bits add without carrying.
static_assert(ants::MarkBlocked == 1 && ants::MarkEnemy == 2 && ants::MarkKin == 3);

inline MarkBytes MarksOf(const MarksWritten& written) {
  auto got = [&](uint8_t value) {
    return static_cast<uint32_t>(written.bits >> (16 * value)) & 0x1ff;
  };
  uint32_t blocked = got(ants::MarkBlocked);
  uint32_t enemy = got(ants::MarkEnemy);
  uint32_t kin = got(ants::MarkKin);
  uint32_t ones = blocked | (kin & ~enemy);
  uint32_t twos = (enemy | kin) & ~blocked;
  uint64_t firstEight = kSpreadBits[ones & 0xff] + 2 * kSpreadBits[twos & 0xff];
  auto ninth = static_cast<uint8_t>((ones >> 8) + 2 * (twos >> 8));
  return {firstEight, ninth};
}

}  // namespace perception
