#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/living_histogram.h"
#include "stats/turn_stats.h"

// The living ants of both species in one run at every `step`-th turn from `firstTurn` on. When
// the samples run out, every other one is dropped and the step doubles, so the size stays fixed
// however long the run.
struct RunSamples {
  static constexpr std::size_t kMaxSamples = 1024;

  explicit RunSamples(std::uint64_t first) : firstTurn(first) {}

  std::uint64_t firstTurn;
  std::uint64_t step = 1;
  std::vector<std::array<std::uint32_t, 2>> living;  // species 1, then species 2
};

// Turns must come in order, numbered from the samples' first turn without gaps.
void AddTurn(RunSamples& samples, const TurnStats& stats);

// The runs of an experiment turn by turn: at every `step`-th turn from `firstTurn` on, how many
// runs had how many ants of each species. Runs are added in any order, with the same outcome.
class Ensemble {
 public:
  struct Sample {
    std::array<LivingHistogram, 2> living;  // species 1, then species 2
  };

  explicit Ensemble(std::uint64_t firstTurn) : firstTurn_(firstTurn) {}

  // `samples` must start at the ensemble's first turn. A turn past a run's last sample counts
  // for none of its species' histograms: that run had no ant left, or did not reach the turn.
  void Add(const RunSamples& samples);

  std::uint64_t FirstTurn() const { return firstTurn_; }
  std::uint64_t Step() const { return step_; }
  const std::vector<Sample>& Samples() const { return samples_; }
  std::uint64_t TurnOf(std::size_t sample) const { return firstTurn_ + sample * step_; }

 private:
  void HalveSamples();

  std::uint64_t firstTurn_;
  std::uint64_t step_ = 1;
  std::vector<Sample> samples_;
};
