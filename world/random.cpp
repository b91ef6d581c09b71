#include "world/random.h"

namespace world {
namespace {

constexpr std::size_t kShift = 397;
constexpr uint32_t kUpperBit = 0x80000000;
constexpr uint32_t kMatrix = 0x9908b0df;

// The new state word from the two it takes its bits from and the one kShift ahead of it.
constexpr uint32_t Twisted(uint32_t word, uint32_t next, uint32_t ahead) {
  uint32_t bits = (word & kUpperBit) | (next & ~kUpperBit);
  return ahead ^ (bits >> 1) ^ ((0u - (bits & 1)) & kMatrix);
}

constexpr uint32_t Tempered(uint32_t word) {
  word ^= word >> 11;
  word ^= (word << 7) & 0x9d2c5680;
  word ^= (word << 15) & 0xefc60000;
  return word ^ (word >> 18);
}

}  // namespace

TwisterBlocks::TwisterBlocks(uint32_t seed) {
  state_[0] = seed;
  for (std::size_t i = 1; i < kBlock; ++i) {
    uint32_t before = state_[i - 1];
    state_[i] = 1812433253u * (before ^ (before >> 30)) + static_cast<uint32_t>(i);
  }
}

// The twist in three stretches, so that each word reads words not yet twisted, or twisted
// already, in every one of them alike.
void TwisterBlocks::MakeBlock() {
  constexpr std::size_t kFirst = kBlock - kShift;
  for (std::size_t i = 0; i < kFirst; ++i) {
    state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift]);
  }
  for (std::size_t i = kFirst; i < kBlock - 1; ++i) {
    state_[i] = Twisted(state_[i], state_[i + 1], state_[i - kFirst]);
  }
  state_[kBlock - 1] = Twisted(state_[kBlock - 1], state_[0], state_[kShift - 1]);
  for (std::size_t i = 0; i < kBlock; ++i) block_[i] = Tempered(state_[i]);
}

// The few low products that would bias the result draw again.
uint16_t Random::Redrawn(uint16_t n, uint64_t product) {
  uint32_t threshold = static_cast<uint32_t>(-uint32_t{n}) % n;
  while (static_cast<uint32_t>(product) < threshold) product = uint64_t{NextNumber()} * n;
  return static_cast<uint16_t>(product >> 32);
}

uint16_t Random::BelowAtBlockEnd(uint16_t n) {
  if (scripted_) {
    if (std::optional<uint16_t> value = Scripted(n)) return *value;
    scripted_ = false;
    next_ = heldAt_;
    return RandomBelow(n);
  }
  return Reduced(n, NextNumber());
}

uint32_t Random::NextNumber() {
  if (next_ == TwisterBlocks::kBlock) {
    numbers_.MakeBlock();
    next_ = 0;
  }
  return numbers_.Numbers()[next_++];
}

void Random::HoldForScript() {
  if (scripted_) return;
  scripted_ = true;
  heldAt_ = next_;
  next_ = TwisterBlocks::kBlock;
}

}  // namespace world
