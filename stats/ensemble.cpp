#include "stats/ensemble.h"

#include <utility>

namespace {

// Keeps the samples at the even places, which are those of a step twice as long. The first one
// stays where it is: moved onto itself, a histogram would come out empty.
template <typename Samples>
void KeepEveryOther(Samples& samples, std::uint64_t& step) {
  for (std::size_t i = 1; i * 2 < samples.size(); ++i) samples[i] = std::move(samples[i * 2]);
  samples.resize((samples.size() + 1) / 2);
  step *= 2;
}

}  // namespace

void AddTurn(RunSamples& samples, const TurnStats& stats) {
  const std::uint64_t offset = stats.turn - samples.firstTurn;
  if (offset % samples.step != 0) return;
  if (offset / samples.step >= RunSamples::kMaxSamples) {
    KeepEveryOther(samples.living, samples.step);
    if (offset % samples.step != 0) return;
  }
  samples.living.push_back({stats.species[0].living, stats.species[1].living});
}

void Ensemble::HalveSamples() {
  KeepEveryOther(samples_, step_);
}

void Ensemble::Add(const RunSamples& run) {
  while (step_ < run.step) HalveSamples();
  const std::uint64_t stride = step_ / run.step;
  const std::size_t count = (run.living.size() + stride - 1) / stride;
  if (samples_.size() < count) samples_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t s = 0; s < 2; ++s) samples_[i].living[s].Add(run.living[i * stride][s]);
  }
}
