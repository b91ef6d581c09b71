/*
 * Checks the values RandomBelow gives, when it takes a draw from the generator, and how seeding
 * and scripted values steer it. Several tests fix a seed and compare sequences, so a draw too many
 * or too few shows up in the values after it. The fixture resets the shared random state around
 * each test, so no seed or script carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"

namespace console {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::Reset(); }
  void TearDown() override { testing::Reset(); }
};

// One bound for each position in the value lists below. A bound of 1 gives 0 but does take a draw,
// unlike a bound of 0.
constexpr uint16_t kBounds[] = {0, 1, 10, 79, 65535, 0, 10, 79, 65535, 1};

// Expected values from a separate implementation of mt19937 (init_genrand seeding) and of the
// multiply-shift-reject reduction, written from their published definitions.
TEST_F(RandomTest, DrawsMatchAnIndependentImplementation) {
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
    FixSeed(c.seed);
    std::vector<uint16_t> drawn;
    for (uint16_t n : kBounds) drawn.push_back(RandomBelow(n));
    EXPECT_EQ(drawn, c.values) << "seed " << c.seed;
  }
}

TEST_F(RandomTest, ZeroTakesNoDraw) {
  FixSeed(77);
  std::vector<uint16_t> withoutZeros;
  for (int i = 0; i < 20; ++i) withoutZeros.push_back(RandomBelow(1000));
  FixSeed(77);
  std::vector<uint16_t> withZeros;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(RandomBelow(0), 0);
    withZeros.push_back(RandomBelow(1000));
  }
  EXPECT_EQ(withZeros, withoutZeros);
}

TEST_F(RandomTest, BoundsZeroAndOneAlwaysGiveZeroAndEveryValueIsBelowItsBound) {
  FixSeed(3);
  const uint16_t bounds[] = {2, 3, 7, 49, 79, 100, 32768, 65535};
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(RandomBelow(0), 0);
    ASSERT_EQ(RandomBelow(1), 0);
    for (uint16_t n : bounds) ASSERT_LT(RandomBelow(n), n);
  }
}

TEST_F(RandomTest, ClockSeedingUsesTheFixedSeedWhenOneIsGiven) {
  FixSeed(1234567890);
  RandomBelow(10);
  RandomBelow(10);
  // Two draws have moved the generator on; seeding again with the fixed seed brings back its first
  // value for a bound of 10, which is 6.
  SeedRandomFromClock();
  EXPECT_EQ(UsedSeed(), 1234567890u);
  EXPECT_EQ(RandomBelow(10), 6) << "the sequence starts again from the seed";
}

TEST_F(RandomTest, ClockSeedingReportsTheSeedItUsed) {
  SeedRandomFromClock();
  uint32_t seed = UsedSeed();
  // The clock's seed is not known beforehand, so the test reads it back and replays it; the wide
  // bound makes a chance match unlikely.
  uint16_t first = RandomBelow(65535);
  FixSeed(seed);
  EXPECT_EQ(RandomBelow(65535), first);
}

TEST_F(RandomTest, ScriptedValuesComeFirstAndZeroBoundsTakeNone) {
  FixSeed(1);
  testing::ScriptRandom({5, 0, 64000});
  EXPECT_EQ(RandomBelow(10), 5);
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(1), 0);
  EXPECT_EQ(RandomBelow(65535), 64000);
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(1), 0) << "after the script, draws go on from the seed";
  // Bound 1 took the seed's first draw, so this is the second: the same 9 as in the seed 1 list
  // above.
  EXPECT_EQ(RandomBelow(10), 9);
}

TEST_F(RandomTest, AScriptedValueNotBelowItsBoundIsRefused) {
  // For a bound of 10 the largest value accepted is 9, so 10 is the nearest one refused.
  testing::ScriptRandom({10});
  EXPECT_DEATH(RandomBelow(10), "scripted value 10 is not below 10");
}

}  // namespace
}  // namespace console
