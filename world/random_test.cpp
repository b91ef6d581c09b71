#include "world/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace world {
namespace {

constexpr uint16_t kBounds[] = {0, 1, 10, 79, 65535, 0, 10, 79, 65535, 1};

// Expected values from a separate implementation of mt19937 (init_genrand seeding) and of the
// multiply-shift-reject reduction, written from their published definitions.
TEST(SeededRandom, DrawsMatchAnIndependentImplementation) {
  struct Case {
    uint32_t seed;
    std::vector<uint16_t> values;
  };
  const Case cases[] = {
      {1, {0, 0, 9, 56, 61115, 0, 0, 10, 19813, 0}},
      {5489, {0, 0, 1, 71, 54722, 0, 1, 76, 59858, 0}},
      {1234567890, {0, 0, 3, 46, 9766, 0, 8, 18, 58434, 0}},
      {4294967295, {0, 0, 1, 72, 36876, 0, 7, 41, 51117, 0}},
  };
  for (const Case& c : cases) {
    SeededRandom random(c.seed);
    std::vector<uint16_t> drawn;
    for (uint16_t n : kBounds) drawn.push_back(random.RandomBelow(n));
    EXPECT_EQ(drawn, c.values) << "seed " << c.seed;
  }
}

TEST(SeededRandom, ZeroTakesNoDraw) {
  SeededRandom plain(77);
  std::vector<uint16_t> withoutZeros;
  for (int i = 0; i < 20; ++i) withoutZeros.push_back(plain.RandomBelow(1000));
  SeededRandom zeros(77);
  std::vector<uint16_t> withZeros;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(zeros.RandomBelow(0), 0);
    withZeros.push_back(zeros.RandomBelow(1000));
  }
  EXPECT_EQ(withZeros, withoutZeros);
}

TEST(SeededRandom, BoundsZeroAndOneAlwaysGiveZeroAndEveryValueIsBelowItsBound) {
  SeededRandom random(3);
  const uint16_t bounds[] = {2, 3, 7, 49, 79, 100, 32768, 65535};
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(random.RandomBelow(0), 0);
    ASSERT_EQ(random.RandomBelow(1), 0);
    for (uint16_t n : bounds) ASSERT_LT(random.RandomBelow(n), n);
  }
}

// Two generators of one seed draw alike whatever else draws in between: nothing is shared.
TEST(SeededRandom, GeneratorsOfOneSeedAreIndependentOfEachOther) {
  SeededRandom first(42);
  SeededRandom second(42);
  SeededRandom other(43);
  for (int i = 0; i < 100; ++i) {
    other.RandomBelow(1000);
    ASSERT_EQ(first.RandomBelow(1000), second.RandomBelow(1000));
  }
}

}  // namespace
}  // namespace world
