/*
 * Folds the turns of a run into at most kMaxBuckets buckets of per-species extremes. AddTurn finds
 * the bucket from the turn's distance to firstTurn, halves the buckets first if that lies past the
 * end, then merges the turn in.
 */
#include "stats/population_series.h"

namespace {

// Ties keep the earlier turn, so a flat stretch is drawn from where it starts.
PopulationExtreme Lower(PopulationExtreme earlier, PopulationExtreme later) {
  return later.living < earlier.living ? later : earlier;
}

PopulationExtreme Higher(PopulationExtreme earlier, PopulationExtreme later) {
  return later.living > earlier.living ? later : earlier;
}

PopulationBucket Merge(const PopulationBucket& earlier, const PopulationBucket& later) {
  PopulationBucket merged;
  for (std::size_t s = 0; s < 2; ++s) {
    merged.lowest[s] = Lower(earlier.lowest[s], later.lowest[s]);
    merged.highest[s] = Higher(earlier.highest[s], later.highest[s]);
  }
  return merged;
}

// Works in place: bucket i is written from 2i and 2i + 1, which are not overwritten before they
// are read. An odd last bucket moves down unmerged, so 3 buckets become 2.
void HalveBuckets(PopulationSeries& series) {
  for (std::size_t i = 0; i * 2 < series.bucketCount; ++i) {
    const std::size_t first = i * 2;
    series.buckets[i] = first + 1 < series.bucketCount
                            ? Merge(series.buckets[first], series.buckets[first + 1])
                            : series.buckets[first];
  }
  series.bucketCount = (series.bucketCount + 1) / 2;
  series.turnsPerBucket *= 2;
}

}  // namespace

void AddTurn(PopulationSeries& series, const TurnStats& stats) {
  const std::uint64_t offset = stats.turn - series.firstTurn;
  std::size_t index = static_cast<std::size_t>(offset / series.turnsPerBucket);
  // One halving is enough because turns come without gaps: the first offset too far is 1024 times
  // the width, which lands at index 512 once the width doubles, just past the 512 buckets left.
  if (index >= PopulationSeries::kMaxBuckets) {
    HalveBuckets(series);
    index = static_cast<std::size_t>(offset / series.turnsPerBucket);
  }
  PopulationBucket point;
  for (std::size_t s = 0; s < 2; ++s) {
    point.lowest[s] = {stats.turn, stats.species[s].living};
    point.highest[s] = point.lowest[s];
  }
  series.buckets[index] = index < series.bucketCount ? Merge(series.buckets[index], point) : point;
  if (index >= series.bucketCount) series.bucketCount = index + 1;
  series.lastTurn = stats.turn;
}
