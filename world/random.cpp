#include "world/random.h"

#include "world/processor.h"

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

TwisterBlocks::TwisterBlocks(uint32_t seed, Width width) : width_(width) {
  state_[0] = seed;
  for (std::size_t i = 1; i < kBlock; ++i) {
    uint32_t before = state_[i - 1];
    state_[i] = 1812433253u * (before ^ (before >> 30)) + static_cast<uint32_t>(i);
  }
}

namespace {

// The twist in three stretches, so that each word reads words not yet twisted, or twisted
// already, in every one of them alike. The compiler runs each stretch several words at a time.
[[gnu::always_inline]] inline void Twist(TwisterBlocks::Block& state, TwisterBlocks::Block& block) {
  constexpr std::size_t kFirst = TwisterBlocks::kBlock - kShift;
  for (std::size_t i = 0; i < kFirst; ++i) {
    state[i] = Twisted(state[i], state[i + 1], state[i + kShift]);
  }
  for (std::size_t i = kFirst; i < TwisterBlocks::kBlock - 1; ++i) {
    state[i] = Twisted(state[i], state[i + 1], state[i - kFirst]);
  }
  state[TwisterBlocks::kBlock - 1] =
      Twisted(state[TwisterBlocks::kBlock - 1], state[0], state[kShift - 1]);
  for (std::size_t i = 0; i < TwisterBlocks::kBlock; ++i) block[i] = Tempered(state[i]);
}

#if defined(__x86_64__)
// Eight words at a time rather than four: a generated map alone takes some twenty blocks.
[[gnu::target("avx2")]] void TwistEightAtATime(TwisterBlocks::Block& state,
                                               TwisterBlocks::Block& block) {
  Twist(state, block);
}
#endif

}  // namespace

TwisterBlocks::Width TwisterBlocks::Widest() {
#if defined(__x86_64__)
  // Asked every time rather than kept: the C library answers from what it found at the start,
  // and the world's libraries keep no data of their own.
  return tarvolin_runs_avx2() ? Width::kEight : Width::kFour;
#else
  return Width::kFour;
#endif
}

void TwisterBlocks::MakeBlock() {
#if defined(__x86_64__)
  if (width_ == Width::kEight) return TwistEightAtATime(state_, block_);
#endif
  Twist(state_, block_);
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
