// A Random for tests: the values it was given, in turn, then the draws of its seed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "world/random.h"

namespace support {

class ScriptedRandom final : public world::Random {
 public:
  explicit ScriptedRandom(uint32_t seed = 5489) : Random(seed) {}

  // RandomBelow returns these values in turn, each of which must be below its n; the seed's
  // draws then go on from where they stood.
  void Script(std::initializer_list<uint16_t> values) {
    values_.assign(values);
    nextValue_ = 0;
    HoldForScript();
  }
  bool ScriptUsedUp() const { return nextValue_ == values_.size(); }

 private:
  std::optional<uint16_t> Scripted(uint16_t n) override {
    if (nextValue_ == values_.size()) return std::nullopt;
    uint16_t value = values_[nextValue_++];
    if (value >= n) {
      std::fprintf(stderr, "ScriptedRandom: scripted value %u is not below %u\n", value, n);
      std::abort();
    }
    return value;
  }

  std::vector<uint16_t> values_;
  std::size_t nextValue_ = 0;
};

}  // namespace support
