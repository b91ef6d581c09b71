/*
 * Compares histogram quantiles with hand-worked cases and with quantiles of the sorted values.
 * Small counts must match exactly, larger ones within the bin error, and runs that were not added
 * must read as zeros.
 */
#include "stats/living_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The "linear" quantile of the values themselves, as statistics packages compute it by default.
double ExactQuantile(std::vector<std::uint32_t> values, double q) {
  std::sort(values.begin(), values.end());
  const double position = q * static_cast<double>(values.size() - 1);
  const auto lower = static_cast<std::size_t>(position);
  const double fraction = position - static_cast<double>(lower);
  // The top rank has no neighbour to interpolate with, so this return also prevents a read past
  // the end.
  if (lower + 1 == values.size()) return values[lower];
  return values[lower] + fraction * (static_cast<double>(values[lower + 1]) - values[lower]);
}

TEST(LivingHistogram, SmallCountsGiveTheExactQuantiles) {
  struct Case {
    std::vector<std::uint32_t> values;
    double q;
    double quantile;
  };
  // In the last case the position is 0.9 * 3 = 2.7, so the result is 5 + 0.7 * 250 = 180.
  const Case cases[] = {
      {{7}, 0.5, 7},           {{10, 20, 30}, 0.5, 20},     {{10, 20, 30}, 0.1, 12},
      {{10, 20, 30}, 0.9, 28}, {{30, 10, 40, 20}, 0.5, 25}, {{0, 0, 5, 255}, 0.9, 255 - 0.3 * 250},
  };
  for (const Case& c : cases) {
    LivingHistogram histogram;
    for (const std::uint32_t value : c.values) histogram.Add(value);
    EXPECT_DOUBLE_EQ(histogram.Quantile(c.values.size(), c.q), c.quantile)
        << testing::PrintToString(c.values) << " q " << c.q;
  }
}

TEST(LivingHistogram, RunsBeyondTheAddedValuesCountAsZeros) {
  LivingHistogram histogram;
  for (const std::uint32_t value : {4U, 8U, 12U}) histogram.Add(value);
  EXPECT_EQ(histogram.Count(), 3U);
  // Values 0, 0, 0, 4, 8, 12.
  EXPECT_DOUBLE_EQ(histogram.Quantile(6, 0.5), 2);
  // Position 0.9 * 5 = 4.5 lies halfway between 8 and 12.
  EXPECT_DOUBLE_EQ(histogram.Quantile(6, 0.9), 10);
  EXPECT_DOUBLE_EQ(histogram.Quantile(6, 0.1), 0);
  EXPECT_DOUBLE_EQ(LivingHistogram{}.Quantile(5, 0.5), 0);
}

// Over random experiments from a fixed seed: exact while the counts stay below 256, and within
// 1/128 of the value above, up to the largest count there is.
TEST(LivingHistogram, AgreesWithTheSortedValues) {
  std::mt19937 random(16);
  for (int round = 0; round < 300; ++round) {
    // The rounds rotate through three ranges: exact bins only, the first few doublings, and nearly
    // the whole 32-bit range.
    const std::uint32_t largest = round % 3 == 0 ? 255 : round % 3 == 1 ? 5000 : 4'000'000'000U;
    std::uniform_int_distribution<std::uint32_t> value(0, largest);
    std::uniform_int_distribution<std::size_t> runs(1, 300);
    std::vector<std::uint32_t> values(runs(random));
    LivingHistogram histogram;
    for (std::uint32_t& v : values) {
      v = value(random);
      histogram.Add(v);
    }
    for (const double q : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) {
      const double exact = ExactQuantile(values, q);
      const double read = histogram.Quantile(values.size(), q);
      if (largest < 256) {
        ASSERT_DOUBLE_EQ(read, exact) << "round " << round << " q " << q;
      } else {
        // Interpolation is a weighted mean of two values, so if each is within 1/128 of itself,
        // the result is too.
        ASSERT_NEAR(read, exact, exact / 128 + 0.5) << "round " << round << " q " << q;
      }
    }
  }
}

}  // namespace
