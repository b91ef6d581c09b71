// Perception of every living ant of a world, once per iteration, with nothing else running.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "bench/best_repetition.h"
#include "perception/perception.h"

namespace bench {
namespace {

// The world is built once, outside the timed loop, and no turn is run on it, so each iteration
// perceives the same ants in the same places.
void PerceiveEveryAnt(benchmark::State& state, WorldKind kind) {
  std::unique_ptr<driver::Simulation> simulation = BuildBenchWorld(kind);
  const ants::World& world = simulation->World();
  std::size_t perceived = 0;
  for (auto _ : state) {
    world.population.ForEach([&](const ants::Ant& ant) {
      // Keeps the compiler from dropping a perception whose result nobody reads.
      benchmark::DoNotOptimize(perception::Perceive(world.grid, ant));
    });
    perceived += LivingAnts(*simulation);
  }
  state.SetItemsProcessed(static_cast<int64_t>(perceived));
  state.counters["ants"] = static_cast<double>(LivingAnts(*simulation));
  // A rate inverted is time per ant: 1000 ants perceived in a millisecond show as one microsecond.
  state.counters["per_ant"] = benchmark::Counter(
      static_cast<double>(perceived), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(PerceiveEveryAnt, crowded, WorldKind::Crowded)->Apply(KeepLeast);
BENCHMARK_CAPTURE(PerceiveEveryAnt, open, WorldKind::Open)->Apply(KeepLeast);

}  // namespace
}  // namespace bench
