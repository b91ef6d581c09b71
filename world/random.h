// The random numbers of a run. A run is repeated from its seed, and checked against an
// independent implementation, by exactly this generator and this reduction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace world {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform integer 0..n-1; n = 0 returns 0 and takes no draw.
  virtual uint16_t RandomBelow(uint16_t n) = 0;
};

// The numbers of std::mt19937 from a 32-bit seed, made a block of 624 at a time: the twist and
// the tempering of a whole block are loops without branches that the compiler runs several
// numbers at a time, and a draw is then a load from the block.
class TwisterBlocks {
 public:
  static constexpr std::size_t kBlock = 624;

  explicit TwisterBlocks(uint32_t seed);
  uint32_t Next() {
    if (next_ == kBlock) [[unlikely]]
      MakeBlock();
    return block_[next_++];
  }

 private:
  void MakeBlock();

  std::array<uint32_t, kBlock> state_;
  std::array<uint32_t, kBlock> block_;
  std::size_t next_ = kBlock;
};

// RandomBelow multiplies a draw by n, keeps the high 32 bits, and draws again only while the low
// 32 bits fall below 2^32 mod n.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint32_t seed) : numbers_(seed) {}
  uint16_t RandomBelow(uint16_t n) override;

 private:
  TwisterBlocks numbers_;
};

}  // namespace world
