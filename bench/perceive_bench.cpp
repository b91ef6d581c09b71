// Perception of every living ant of a world, once per iteration, with nothing else running.
#include <benchmark/benchmark.h>

#include "ants/ant.h"
#include "bench/bench_world.h"

namespace bench {
namespace {

void PerceiveEveryAnt(benchmark::State& state, WorldKind kind) {
  BuildBenchWorld(kind);
  std::size_t perceived = 0;
  for (auto _ : state) {
    for (ants::AntNode* node = ants::Population.get(); node != nullptr; node = node->next.get()) {
      node->ant->Perceive();
      benchmark::DoNotOptimize(node->ant->will);
    }
    perceived += LivingAnts();
  }
  state.SetItemsProcessed(static_cast<int64_t>(perceived));
  state.counters["ants"] = static_cast<double>(LivingAnts());
  state.counters["per_ant"] = benchmark::Counter(
      static_cast<double>(perceived), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(PerceiveEveryAnt, crowded, WorldKind::Crowded);
BENCHMARK_CAPTURE(PerceiveEveryAnt, open, WorldKind::Open);

}  // namespace
}  // namespace bench
