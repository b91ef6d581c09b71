/*
 * Checks how a run is thinned to a bounded number of samples and how runs thinned to different
 * steps are merged. Runs are generated from functions of turn and species, so the value expected
 * in a kept sample can be recomputed from its turn alone. The merge test adds the same runs in
 * both orders and compares the results with values collected directly.
 */
#include "stats/ensemble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using LivingOfTurn = std::function<std::uint32_t(std::uint64_t turn, std::size_t species)>;

RunSamples SamplesOf(std::uint64_t first, std::uint64_t last, const LivingOfTurn& living) {
  RunSamples samples(first);
  for (std::uint64_t turn = first; turn <= last; ++turn) {
    TurnStats stats{.turn = turn, .species = {}};
    for (std::size_t s = 0; s < 2; ++s) stats.species[s].living = living(turn, s);
    AddTurn(samples, stats);
  }
  return samples;
}

// The remainder stays within 0 to 96 and species index 1 is shifted by 100, so a value from the
// wrong species cannot pass for the right one.
std::uint32_t Signature(std::uint64_t turn, std::size_t species) {
  return static_cast<std::uint32_t>(turn % 97 + species * 100);
}

TEST(RunSamples, AShortRunKeepsEveryTurn) {
  const RunSamples samples = SamplesOf(5, 20, Signature);
  EXPECT_EQ(samples.step, 1U);
  ASSERT_EQ(samples.living.size(), 16U);
  for (std::size_t i = 0; i < samples.living.size(); ++i) {
    EXPECT_EQ(samples.living[i][0], Signature(5 + i, 0));
    EXPECT_EQ(samples.living[i][1], Signature(5 + i, 1));
  }
}

TEST(RunSamples, ALongRunStaysBoundedAndKeepsTheTurnsOfItsStep) {
  const RunSamples samples = SamplesOf(3, 100'002, Signature);
  EXPECT_EQ(samples.step, 128U) << "100000 turns need 98 steps of 1024";
  EXPECT_LE(samples.living.size(), RunSamples::kMaxSamples);
  // With a step of 128, 782 samples cover 100096 turns; fewer would leave the tail of the run out.
  EXPECT_GE(samples.living.size() * samples.step, 100'000U);
  for (std::size_t i = 0; i < samples.living.size(); ++i) {
    ASSERT_EQ(samples.living[i][0], Signature(3 + i * samples.step, 0)) << i;
    ASSERT_EQ(samples.living[i][1], Signature(3 + i * samples.step, 1)) << i;
  }
}

// Runs of different lengths sample at different steps; the ensemble keeps the longest step and,
// at each of its turns, every run that has a sample there, whatever the order of adding.
TEST(Ensemble, HoldsEachRunsValueAtEverySampledTurnInAnyOrder) {
  std::vector<RunSamples> runs;
  for (std::uint64_t run = 0; run < 6; ++run) {
    // Even runs end at turns 300, 302 and 304, odd ones at 5700, 7100 and 8500, so short and long
    // runs are mixed in both orders.
    const std::uint64_t last = run % 2 == 0 ? 300 + run : 5000 + run * 700;
    runs.push_back(SamplesOf(1, last, [run](std::uint64_t turn, std::size_t s) {
      // The remainder keeps values below 256, where each has its own bin, so the quantiles can be
      // compared exactly.
      return static_cast<std::uint32_t>((turn + run * 10 + s * 1000) % 251);
    }));
  }
  Ensemble forward(1);
  for (const RunSamples& run : runs) forward.Add(run);
  Ensemble backward(1);
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) backward.Add(*run);

  EXPECT_EQ(forward.Step(), 16U) << "the longest run, 8500 turns, needs a step of 16";
  ASSERT_EQ(forward.Samples().size(), backward.Samples().size());
  ASSERT_LE(forward.Samples().size(), RunSamples::kMaxSamples);
  for (std::size_t i = 0; i < forward.Samples().size(); ++i) {
    const std::uint64_t turn = forward.TurnOf(i);
    std::vector<std::uint32_t> expected[2];
    for (std::uint64_t run = 0; run < runs.size(); ++run) {
      // A run counts only up to its last sample, which may lie before its last turn.
      if (turn > runs[run].firstTurn + (runs[run].living.size() - 1) * runs[run].step) continue;
      for (std::size_t s = 0; s < 2; ++s) {
        expected[s].push_back(static_cast<std::uint32_t>((turn + run * 10 + s * 1000) % 251));
      }
    }
    for (std::size_t s = 0; s < 2; ++s) {
      const LivingHistogram& histogram = forward.Samples()[i].living[s];
      ASSERT_EQ(histogram.Count(), expected[s].size()) << "turn " << turn;
      std::sort(expected[s].begin(), expected[s].end());
      const std::size_t runsThere = expected[s].size();
      // Passing the number of runs present, not all six, keeps zeros for ended runs out of the
      // quantile.
      EXPECT_DOUBLE_EQ(histogram.Quantile(runsThere, 0), expected[s].front()) << turn;
      EXPECT_DOUBLE_EQ(histogram.Quantile(runsThere, 1), expected[s].back()) << turn;
      for (const double q : {0.1, 0.5, 0.9}) {
        EXPECT_DOUBLE_EQ(histogram.Quantile(runsThere, q),
                         backward.Samples()[i].living[s].Quantile(runsThere, q));
      }
    }
  }
}

}  // namespace
