// Whole turns as the headless program runs them: perception, the log record written to a real
// file, the action, the food drop. One iteration is one turn; the world is built afresh every
// few turns so that it keeps its population.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "bench/best_repetition.h"

namespace bench {
namespace {

constexpr int kTurnsPerWorld = 10;

void RunTurns(benchmark::State& state, WorldKind kind) {
  std::size_t antTurns = 0;
  int turnsLeft = 0;
  std::unique_ptr<driver::Simulation> simulation;
  for (auto _ : state) {
    state.PauseTiming();
    if (turnsLeft == 0) {
      simulation.reset();
      simulation = BuildBenchWorld(kind);
      turnsLeft = kTurnsPerWorld;
    }
    --turnsLeft;
    antTurns += LivingAnts(*simulation);
    state.ResumeTiming();
    simulation->RunTurn();
  }
  state.SetItemsProcessed(static_cast<int64_t>(antTurns));
  state.counters["ants_per_turn"] =
      benchmark::Counter(static_cast<double>(antTurns), benchmark::Counter::kAvgIterations);
  state.counters["per_ant_turn"] = benchmark::Counter(
      static_cast<double>(antTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(RunTurns, crowded, WorldKind::Crowded)
    ->Apply(KeepLeast)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunTurns, open, WorldKind::Open)->Apply(KeepLeast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunTurns, generated, WorldKind::Generated)
    ->Apply(KeepLeast)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
