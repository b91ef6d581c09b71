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

// A set of directions (bit i for MarkIndex i) spread to one byte per direction, each byte the
// mark's value where its bit is set: for the first eight directions as one word, byte i for
// bit i, for every byte of bits and each value.
inline constexpr auto kSpreadMarks = [] {
  std::array<std::array<uint64_t, 256>, ants::MarkKin + 1> spread{};
  for (uint64_t value = 0; value < spread.size(); ++value) {
    for (std::size_t bits = 0; bits < 256; ++bits) {
      for (std::size_t i = 0; i < 8; ++i) spread[value][bits] |= (bits >> i & 1) * value << 8 * i;
    }
  }
  return spread;
}();

// The nine marks as bytes: the first eight as one word, byte i for mark i, and the ninth.
struct MarkBytes {
  uint64_t firstEight;
  uint8_t ninth;
};

// Each mark is the lowest value its direction got, worked out for all nine at once: the
// directions that got each value, less those that got a lower one, spread by table to a byte
// each (the sets are disjoint, so the bytes add without carrying).
inline MarkBytes MarksOf(const MarksWritten& written) {
  auto got = [&](uint8_t value) {
    return static_cast<uint32_t>(written.bits >> (16 * value)) & 0x1ff;
  };
  uint32_t blocked = got(ants::MarkBlocked);
  uint32_t enemy = got(ants::MarkEnemy) & ~blocked;
  uint32_t kin = got(ants::MarkKin) & ~blocked & ~enemy;
  uint64_t firstEight = kSpreadMarks[ants::MarkBlocked][blocked & 0xff] +
                        kSpreadMarks[ants::MarkEnemy][enemy & 0xff] +
                        kSpreadMarks[ants::MarkKin][kin & 0xff];
  auto ninth = static_cast<uint8_t>((blocked >> 8) * ants::MarkBlocked +
                                    (enemy >> 8) * ants::MarkEnemy + (kin >> 8) * ants::MarkKin);
  return {firstEight, ninth};
}

}  // namespace perception
