// Which numbers of a block give 1 when drawn below each of three bounds, found for a stretch of
// the block at once. A generated map asks it of up to three draws a cell, thousands of cells in
// a row: a loop of compares without branches takes eight numbers at a time, where each draw made
// on its own waits on a multiply and a branch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/random.h"

namespace world {

// The byte of three draws in a row, the kth of them below bound k: bit k when the kth gives 1, as
// long as kMayDrawAgain is clear. kMayDrawAgain marks the few runs one of whose numbers may take
// another number when drawn below one of the bounds: those a draw must make itself.
inline constexpr uint8_t kMayDrawAgain = 8;

class OnesDrawn {
 public:
  // Every bound is 1 or more: a bound of 0 takes no number at all.
  explicit OnesDrawn(const std::array<uint16_t, 3>& bounds);

  // bytes[i] for the draws of numbers[i], numbers[i + 1] and numbers[i + 2], for every i with
  // i + 2 < count, as many at a time as `width` says. At most a block of numbers.
  void Classify(const uint32_t* numbers, std::size_t count, uint8_t* bytes,
                TwisterBlocks::Width width = TwisterBlocks::Widest()) const;

  // A draw below bound n gives 1 for the numbers from first on, fewer than `span` past it: a
  // number times n has 1 for its high half. A span of 0 for n = 1, which never gives 1.
  struct Ones {
    uint32_t first;
    uint32_t span;
    uint32_t bound;
  };
  static constexpr Ones OnesOf(uint16_t n) {
    constexpr uint64_t kHalf = uint64_t{1} << 32;
    if (n < 2) return {0, 0, n};
    uint64_t first = (kHalf + n - 1) / n;
    uint64_t past = (2 * kHalf + n - 1) / n;
    return {static_cast<uint32_t>(first), static_cast<uint32_t>(past - first), n};
  }

 private:
  std::array<Ones, 3> ones_;
};

}  // namespace world
