#include "world/random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/scripted_random.h"

namespace world {
namespace {

constexpr uint16_t kBounds[] = {0, 1, 10, 79, 65535, 0, 10, 79, 65535, 1};

// Expected values from a separate implementation of mt19937 (init_genrand seeding) and of the
// multiply-shift-reject reduction, written from their published definitions.
TEST(Random, DrawsMatchAnIndependentImplementation) {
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
    Random random(c.seed);
    std::vector<uint16_t> drawn;
    for (uint16_t n : kBounds) drawn.push_back(random.RandomBelow(n));
    EXPECT_EQ(drawn, c.values) << "seed " << c.seed;
  }
}

TEST(Random, ZeroTakesNoDraw) {
  Random plain(77);
  std::vector<uint16_t> withoutZeros;
  for (int i = 0; i < 20; ++i) withoutZeros.push_back(plain.RandomBelow(1000));
  Random zeros(77);
  std::vector<uint16_t> withZeros;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(zeros.RandomBelow(0), 0);
    withZeros.push_back(zeros.RandomBelow(1000));
  }
  EXPECT_EQ(withZeros, withoutZeros);
}

TEST(Random, BoundsZeroAndOneAlwaysGiveZeroAndEveryValueIsBelowItsBound) {
  Random random(3);
  const uint16_t bounds[] = {2, 3, 7, 49, 79, 100, 32768, 65535};
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(random.RandomBelow(0), 0);
    ASSERT_EQ(random.RandomBelow(1), 0);
    for (uint16_t n : bounds) ASSERT_LT(random.RandomBelow(n), n);
  }
}

// Two generators of one seed draw alike whatever else draws in between: nothing is shared.
TEST(Random, GeneratorsOfOneSeedAreIndependentOfEachOther) {
  Random first(42);
  Random second(42);
  Random other(43);
  for (int i = 0; i < 100; ++i) {
    other.RandomBelow(1000);
    ASSERT_EQ(first.RandomBelow(1000), second.RandomBelow(1000));
  }
}

// The blocks give the numbers of std::mt19937 itself, across many blocks, for seeds at both ends
// of their range and seeds drawn at random, at every width of the twist this processor runs.
class TwisterBlocksAt : public ::testing::TestWithParam<TwisterBlocks::Width> {};

TEST_P(TwisterBlocksAt, GiveTheNumbersOfTheStandardTwister) {
  if (GetParam() == TwisterBlocks::Width::kEight &&
      TwisterBlocks::Widest() != TwisterBlocks::Width::kEight) {
    GTEST_SKIP() << "this processor twists no eight words at a time";
  }
  std::vector<uint32_t> seeds = {0, 1, 2, 5489, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};
  std::mt19937 seedSource(2027);
  for (int i = 0; i < 192; ++i) seeds.push_back(static_cast<uint32_t>(seedSource()));
  for (uint32_t seed : seeds) {
    TwisterBlocks blocks(seed, GetParam());
    std::mt19937 standard(seed);
    for (int block = 0; block < 41; ++block) {
      blocks.MakeBlock();
      for (std::size_t i = 0; i < TwisterBlocks::kBlock; ++i) {
        ASSERT_EQ(blocks.Numbers()[i], standard()) << "seed " << seed << ", block " << block;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, TwisterBlocksAt,
                         ::testing::Values(TwisterBlocks::Width::kFour,
                                           TwisterBlocks::Width::kEight),
                         [](const auto& width) {
                           return width.param == TwisterBlocks::Width::kEight ? "Eight" : "Four";
                         });

// The draws of a run are the standard twister's numbers reduced as before, whatever the bounds,
// over millions of draws.
TEST(Random, DrawsAreTheStandardTwistersNumbersReduced) {
  const uint16_t bounds[] = {1, 2, 3, 7, 10, 49, 70, 79, 100, 3871, 32768, 65521, 65535};
  for (uint32_t seed : {1u, 7u, 42u, 1000u, 4000000000u}) {
    Random random(seed);
    std::mt19937 standard(seed);
    for (int i = 0; i < 50000; ++i) {
      for (uint16_t n : bounds) {
        uint64_t product = uint64_t{standard()} * n;
        uint32_t threshold = static_cast<uint32_t>(-uint32_t{n}) % n;
        while (static_cast<uint32_t>(product) < threshold) product = uint64_t{standard()} * n;
        ASSERT_EQ(random.RandomBelow(n), product >> 32) << "seed " << seed << ", bound " << n;
      }
    }
  }
}

// A script takes the draws over wherever it starts, mid-block or at a block's end, and once it is
// used up the seed's draws go on as if it had never been.
TEST(Random, AScriptHoldsTheSeedsDrawsUntilItIsUsedUp) {
  for (std::size_t before : {std::size_t{0}, std::size_t{5}, TwisterBlocks::kBlock - 1,
                             TwisterBlocks::kBlock, 3 * TwisterBlocks::kBlock + 7}) {
    Random plain(2024);
    support::ScriptedRandom scripted(2024);
    for (std::size_t i = 0; i < before; ++i) {
      ASSERT_EQ(scripted.RandomBelow(1000), plain.RandomBelow(1000)) << before;
    }
    scripted.Script({7, 0});
    scripted.Script({3, 999, 42});  // a new script replaces one not used up
    EXPECT_EQ(scripted.RandomBelow(0), 0);
    EXPECT_EQ(scripted.RandomBelow(10), 3);
    EXPECT_EQ(scripted.RandomBelow(1000), 999);
    EXPECT_FALSE(scripted.ScriptUsedUp());
    EXPECT_EQ(scripted.RandomBelow(43), 42);
    EXPECT_TRUE(scripted.ScriptUsedUp());
    for (std::size_t i = 0; i < 2 * TwisterBlocks::kBlock; ++i) {
      ASSERT_EQ(scripted.RandomBelow(1000), plain.RandomBelow(1000)) << before << ", " << i;
    }
  }
}

// A run of draws gives what the generator gives draw by draw: across block ends, through redraws
// (bounds near 2^16 redraw most), for runs of any length with draws of the generator between
// them, and with a script that takes the draws over and is used up within a run.
TEST(Random, ARunOfDrawsGivesTheGeneratorsDraws) {
  const uint16_t bounds[] = {0, 1, 10, 79, 49, 65521, 65535, 3};
  Random plain(77);
  support::ScriptedRandom scripted(77);
  std::size_t drawn = 0;
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, TwisterBlocks::kBlock - 3,
                             std::size_t{5}, 3 * TwisterBlocks::kBlock + 11, std::size_t{2}}) {
    {
      Random::Run run(scripted);
      for (std::size_t i = 0; i < length; ++i, ++drawn) {
        uint16_t n = bounds[drawn % std::size(bounds)];
        ASSERT_EQ(run.RandomBelow(n), plain.RandomBelow(n)) << "draw " << drawn;
      }
    }
    ASSERT_EQ(scripted.RandomBelow(1000), plain.RandomBelow(1000)) << "after " << drawn;
  }
  {
    // Some products fall low enough here to be checked for a redraw.
    Random::Run run(scripted);
    for (int i = 0; i < 300000; ++i) ASSERT_EQ(run.RandomBelow(65535), plain.RandomBelow(65535));
  }
  scripted.Script({5, 40});
  {
    Random::Run run(scripted);
    EXPECT_EQ(run.RandomBelow(6), 5);
    EXPECT_EQ(run.RandomBelow(41), 40);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(run.RandomBelow(79), plain.RandomBelow(79)) << i;
  }
  EXPECT_TRUE(scripted.ScriptUsedUp());
  EXPECT_EQ(scripted.RandomBelow(49), plain.RandomBelow(49));
}

}  // namespace
}  // namespace world
