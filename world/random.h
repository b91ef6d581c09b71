// The random numbers of a run. A run is repeated from its seed, and checked against an
// independent implementation, by exactly this generator and this reduction.
#pragma once

#include <cstdint>
#include <random>

namespace world {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform integer 0..n-1; n = 0 returns 0 and takes no draw.
  virtual uint16_t RandomBelow(uint16_t n) = 0;
};

// std::mt19937 seeded with the 32-bit seed. RandomBelow multiplies a draw by n, keeps the high 32
// bits, and draws again only while the low 32 bits fall below 2^32 mod n.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint32_t seed) : generator_(seed) {}
  uint16_t RandomBelow(uint16_t n) override;

 private:
  std::mt19937 generator_;
};

}  // namespace world
