// Line of sight: the 15 x 15 vision window, the ring scan that visits it, and wall shadows.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "world/cells.h"

namespace world {

inline constexpr int kVisionRadius = 7;

// Visibility flags indexed by dx + 7, then dy + 7; 1 visible, 0 hidden.
using VisionWindow = std::array<std::array<uint8_t, 15>, 15>;

constexpr bool InWindow(int dx, int dy) {
  return dx >= -kVisionRadius && dx <= kVisionRadius && dy >= -kVisionRadius && dy <= kVisionRadius;
}

constexpr uint8_t& Flag(VisionWindow& window, int dx, int dy) {
  return window[static_cast<std::size_t>(dx + kVisionRadius)]
               [static_cast<std::size_t>(dy + kVisionRadius)];
}

// Visits the cells of rings 1 to 7 around (x, y) that lie on the grid: per ring the top row,
// the bottom row, the right column and the left column, rows left to right, columns top to
// bottom without their corners. It is the order of a perception: fear is raised in it, and of
// equal sightings the one it visits first is the target.
template <typename Visit>
constexpr void RingScan(uint8_t x, uint8_t y, Visit visit) {
  for (int ring = 1; ring <= kVisionRadius; ++ring) {
    auto r = static_cast<uint8_t>(ring);
    int rowFrom = -std::min(ring, x - 1);
    int rowTo = std::min(ring, kColumns - x);
    int columnFrom = -std::min(ring - 1, y - 1);
    int columnTo = std::min(ring - 1, kRows - y);
    if (y - ring >= 1) {
      for (int dx = rowFrom; dx <= rowTo; ++dx) visit(dx, -ring, r);
    }
    if (y + ring <= kRows) {
      for (int dx = rowFrom; dx <= rowTo; ++dx) visit(dx, ring, r);
    }
    if (x + ring <= kColumns) {
      for (int dy = columnFrom; dy <= columnTo; ++dy) visit(ring, dy, r);
    }
    if (x - ring >= 1) {
      for (int dy = columnFrom; dy <= columnTo; ++dy) visit(-ring, dy, r);
    }
  }
}

inline constexpr std::size_t kWindowCells = 15 * 15;
inline constexpr std::size_t kScanCells = kWindowCells - 1;

// The place of offset (dx, dy) among a window's cells laid out as the VisionWindow is, dx first.
constexpr std::size_t WindowIndex(int dx, int dy) {
  return static_cast<std::size_t>((dx + kVisionRadius) * 15 + (dy + kVisionRadius));
}

// The window index of offset (-dx, -dy), given that of (dx, dy): the window is symmetric.
constexpr std::size_t OppositeWindow(std::size_t window) {
  return kWindowCells - 1 - window;
}
static_assert(OppositeWindow(WindowIndex(2, -7)) == WindowIndex(-2, 7));

// One cell of the ring scan.
struct ScanCell {
  int8_t dx;
  int8_t dy;
  uint8_t ring;
  uint8_t window;  // WindowIndex(dx, dy)
};

// Where ring `ring` (1..8) starts in a full ring scan: ring i holds 8i cells.
constexpr std::size_t FirstScanCell(int ring) {
  return static_cast<std::size_t>(4 * ring * (ring - 1));
}

// RingScan's order for an ant whose whole window lies on the grid (as one in the middle of it).
// Nearer an edge RingScan visits the same cells in the same order, less those off the grid.
inline constexpr std::array<ScanCell, kScanCells> kFullRingScan = [] {
  std::array<ScanCell, kScanCells> cells{};
  std::size_t next = 0;
  RingScan(kColumns / 2 + 1, kRows / 2 + 1, [&](int dx, int dy, uint8_t ring) {
    cells[next++] = {static_cast<int8_t>(dx), static_cast<int8_t>(dy), ring,
                     static_cast<uint8_t>(WindowIndex(dx, dy))};
  });
  return cells;
}();

// A set of cells of the full ring scan, one bit each: bit i stands for its cell i, so going up
// the bits is going through the scan, ring by ring outward.
struct ScanSet {
  std::array<uint64_t, 4> words{};
};

constexpr void Add(ScanSet& set, std::size_t cell) {
  set.words[cell / 64] |= uint64_t{1} << (cell % 64);
}

constexpr bool Contains(const ScanSet& set, std::size_t cell) {
  return (set.words[cell / 64] >> (cell % 64) & 1) != 0;
}

constexpr ScanSet& operator|=(ScanSet& set, const ScanSet& more) {
  for (std::size_t i = 0; i < set.words.size(); ++i) set.words[i] |= more.words[i];
  return set;
}

constexpr ScanSet operator|(ScanSet set, const ScanSet& more) {
  return set |= more;
}

constexpr ScanSet operator&(const ScanSet& set, const ScanSet& other) {
  ScanSet both;
  for (std::size_t i = 0; i < set.words.size(); ++i) both.words[i] = set.words[i] & other.words[i];
  return both;
}

// The cells of `set` that are not in `other`.
constexpr ScanSet Without(const ScanSet& set, const ScanSet& other) {
  ScanSet rest;
  for (std::size_t i = 0; i < set.words.size(); ++i) rest.words[i] = set.words[i] & ~other.words[i];
  return rest;
}

// The first `count` cells of the scan.
constexpr ScanSet FirstCells(std::size_t count) {
  ScanSet first;
  for (std::size_t i = 0; i < first.words.size(); ++i) {
    std::size_t bits = count > 64 * i ? std::min<std::size_t>(count - 64 * i, 64) : 0;
    first.words[i] = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  }
  return first;
}

// The cells of rings `from` to `to`.
constexpr ScanSet Rings(int from, int to) {
  return Without(FirstCells(FirstScanCell(to + 1)), FirstCells(FirstScanCell(from)));
}

// The first cell of the set in scan order, or kScanCells when it is empty.
constexpr std::size_t FirstCell(const ScanSet& set) {
  for (std::size_t i = 0; i < set.words.size(); ++i) {
    if (set.words[i] != 0) return 64 * i + static_cast<std::size_t>(std::countr_zero(set.words[i]));
  }
  return kScanCells;
}

// The place of the lowest set bit of `bits`, which is not 0. On x86-64 the count is taken in a
// register of 64 bits as the instruction leaves it: through std::countr_zero, whose result is an
// int, the compiler widens it again before it indexes anything.
inline std::size_t LowestBit(uint64_t bits) {
#if defined(__x86_64__)
  uint64_t place;
  // Processors without tzcnt run it as bsf, which gives the same for any bits but 0.
  asm("tzcnt %1, %0" : "=r"(place) : "rm"(bits) : "cc");
  return place;
#else
  return static_cast<std::size_t>(std::countr_zero(bits));
#endif
}

// What each cell of a full ring scan shows, in scan order; a 16-byte copy may run past the last.
using ScanFlags = std::array<uint8_t, kScanCells + 16>;

// Calls visit(cell) for each cell of the set, in scan order.
template <typename Visit>
void ForEachCell(const ScanSet& set, Visit visit) {
  for (std::size_t i = 0; i < set.words.size(); ++i) {
    for (uint64_t bits = set.words[i]; bits != 0; bits &= bits - 1) {
      visit(64 * i + LowestBit(bits));
    }
  }
}

}  // namespace world
