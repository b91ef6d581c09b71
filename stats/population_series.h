#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "stats/turn_stats.h"

// One species' smallest and largest population within a bucket, with the turns they fell on.
struct PopulationExtreme {
  std::uint64_t turn = 0;
  std::uint32_t living = 0;
};

struct PopulationBucket {
  std::array<PopulationExtreme, 2> lowest;   // species 1, then species 2
  std::array<PopulationExtreme, 2> highest;  // species 1, then species 2
};

// The living ants of both species per turn, thinned for drawing: consecutive turns share a
// bucket that keeps only each species' extremes, and whenever the buckets run out, neighbouring
// pairs merge and every bucket spans twice as many turns. The size stays fixed however long the
// run, and no peak or trough is ever lost.
struct PopulationSeries {
  static constexpr std::size_t kMaxBuckets = 1024;

  std::array<PopulationBucket, kMaxBuckets> buckets{};
  std::size_t bucketCount = 0;
  std::uint64_t turnsPerBucket = 1;
  std::uint64_t firstTurn = 1;  // the first turn of the first bucket
  std::uint64_t lastTurn = 0;   // the last turn added, 0 before the first
};

// Turns must come in order, numbered from the series' first turn without gaps.
void AddTurn(PopulationSeries& series, const TurnStats& stats);
