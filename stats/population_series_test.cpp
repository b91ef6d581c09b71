/*
 * Feeds made-up populations to AddTurn, turn by turn, and checks the buckets that result. SeriesOf
 * builds each series from a function of turn and species, so the expected extremes can be worked
 * out from the formula. The runs cover no merging, merging from a later first turn, and repeated
 * merging.
 */
#include "stats/population_series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

using LivingOfTurn = std::function<std::uint32_t(std::uint64_t turn, std::size_t species)>;

std::unique_ptr<PopulationSeries> SeriesOf(std::uint64_t turns, const LivingOfTurn& living,
                                           std::uint64_t firstTurn = 1) {
  // The series holds its 1024 buckets inline, so it is kept on the heap and handed back by
  // pointer.
  auto series = std::make_unique<PopulationSeries>();
  // Must be set before the first AddTurn, which measures each turn's offset from it.
  series->firstTurn = firstTurn;
  for (std::uint64_t turn = firstTurn; turn < firstTurn + turns; ++turn) {
    TurnStats stats;
    stats.turn = turn;
    for (std::size_t s = 0; s < 2; ++s) stats.species[s].living = living(turn, s);
    AddTurn(*series, stats);
  }
  return series;
}

TEST(PopulationSeries, AShortRunKeepsEveryTurn) {
  const auto series = SeriesOf(10, [](std::uint64_t turn, std::size_t s) {
    return static_cast<std::uint32_t>(turn * 10 + s);
  });
  ASSERT_EQ(series->bucketCount, 10U);
  EXPECT_EQ(series->turnsPerBucket, 1U);
  EXPECT_EQ(series->lastTurn, 10U);
  for (std::size_t i = 0; i < 10; ++i) {
    for (std::size_t s = 0; s < 2; ++s) {
      EXPECT_EQ(series->buckets[i].lowest[s].turn, i + 1);
      EXPECT_EQ(series->buckets[i].lowest[s].living, (i + 1) * 10 + s);
      EXPECT_EQ(series->buckets[i].highest[s].turn, i + 1);
      EXPECT_EQ(series->buckets[i].highest[s].living, (i + 1) * 10 + s);
    }
  }
}

// The buckets double at offsets 1024 and 2048, giving a width of 4, and 3000 turns then fill 3000
// / 4 = 750 buckets. The first covers turns 500 to 503 and the last ends at 3499.
TEST(PopulationSeries, BucketsCountFromTheFirstTurnShown) {
  const auto series = SeriesOf(
      3000, [](std::uint64_t turn, std::size_t) { return static_cast<std::uint32_t>(turn); }, 500);
  EXPECT_EQ(series->turnsPerBucket, 4U);
  EXPECT_EQ(series->lastTurn, 3499U);
  ASSERT_EQ(series->bucketCount, 750U);
  EXPECT_EQ(series->buckets[0].lowest[0].turn, 500U);
  EXPECT_EQ(series->buckets[0].highest[0].turn, 503U);
  EXPECT_EQ(series->buckets[749].highest[1].living, 3499U);
}

// A single turn's peak of species 1 and trough of species 2, deep inside a long run of noise,
// must survive every merge of the buckets.
TEST(PopulationSeries, ALongRunStaysBoundedAndKeepsItsExtremes) {
  constexpr std::uint64_t kTurns = 100000;
  constexpr std::uint64_t kPeakTurn = 77777;
  constexpr std::uint64_t kTroughTurn = 33333;
  // The return type is spelled out because the int literals and the cast would otherwise deduce
  // different types.
  const auto series = SeriesOf(kTurns, [&](std::uint64_t turn, std::size_t s) -> std::uint32_t {
    if (s == 0 && turn == kPeakTurn) return 5000;
    if (s == 1 && turn == kTroughTurn) return 0;
    return static_cast<std::uint32_t>(100 + turn % 17);
  });
  EXPECT_EQ(series->lastTurn, kTurns);
  // 100000 turns need a width of 128, since 1024 * 64 = 65536 is too few. That makes 782 buckets,
  // which is more than half of the maximum, as holds after any halving that is followed by a new
  // turn.
  EXPECT_LE(series->bucketCount, PopulationSeries::kMaxBuckets);
  EXPECT_GT(series->bucketCount, PopulationSeries::kMaxBuckets / 2);
  EXPECT_GE(series->bucketCount * series->turnsPerBucket, kTurns);

  bool peakKept = false;
  bool troughKept = false;
  for (std::size_t i = 0; i < series->bucketCount; ++i) {
    const PopulationBucket& bucket = series->buckets[i];
    for (std::size_t s = 0; s < 2; ++s) {
      for (const PopulationExtreme& extreme : {bucket.lowest[s], bucket.highest[s]}) {
        // Turns start at 1 here, so turn - 1 is the offset that AddTurn divides by the width.
        EXPECT_EQ((extreme.turn - 1) / series->turnsPerBucket, i)
            << "an extreme outside its bucket";
      }
    }
    peakKept =
        peakKept || (bucket.highest[0].turn == kPeakTurn && bucket.highest[0].living == 5000);
    troughKept =
        troughKept || (bucket.lowest[1].turn == kTroughTurn && bucket.lowest[1].living == 0);
    // The noise runs from 100 to 116 and repeats every 17 turns. Each bucket sees a full cycle,
    // even the last with its 32 turns, so the extremes are exact wherever the planted turn is not.
    if (bucket.highest[0].turn != kPeakTurn) {
      EXPECT_EQ(bucket.highest[0].living, 116U);
    }
    if (bucket.lowest[1].turn != kTroughTurn) {
      EXPECT_EQ(bucket.lowest[1].living, 100U);
    }
  }
  EXPECT_TRUE(peakKept);
  EXPECT_TRUE(troughKept);
}

}  // namespace
