// A Random for tests: the values it was given, in turn, then draws from a seed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "world/random.h"

namespace support {

class ScriptedRandom final : public world::Random {
 public:
  explicit ScriptedRandom(uint32_t seed = 5489) : seeded_(seed) {}

  // RandomBelow returns these values in turn, each of which must be below its n.
  void Script(std::initializer_list<uint16_t> values) {
    values_.assign(values);
    next_ = 0;
  }
  bool ScriptUsedUp() const { return next_ == values_.size(); }

  uint16_t RandomBelow(uint16_t n) override {
    if (n == 0) return 0;
    if (next_ == values_.size()) return seeded_.RandomBelow(n);
    uint16_t value = values_[next_++];
    if (value >= n) {
      std::fprintf(stderr, "ScriptedRandom: scripted value %u is not below %u\n", value, n);
      std::abort();
    }
    return value;
  }

 private:
  world::SeededRandom seeded_;
  std::vector<uint16_t> values_;
  std::size_t next_ = 0;
};

}  // namespace support
