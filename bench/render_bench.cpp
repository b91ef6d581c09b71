// The terminal back end's share of a turn: the escape sequences that bring the terminal from the
// last turn's picture to this one's. Counts the bytes sent per turn and per changed cell; only
// the rendering is timed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_world.h"
#include "console/console_state.h"
#include "console/renderer.h"
#include "watch/screen_painter.h"

namespace bench {
namespace {

constexpr int kTurnsPerWorld = 10;
// The untimed turns cost far more than the timed rendering, so the count is fixed rather than
// left to the library, which would run turns until the rendering alone filled its time.
constexpr int kTurnsRendered = 1000;

int ChangedCells(const console::ShownScreen& shown) {
  int changed = 0;
  for (std::size_t row = 0; row < console::kScreenRows; ++row) {
    for (std::size_t column = 0; column < console::kScreenColumns; ++column) {
      if (!console::LooksAlike(console::virtualScreen.cells[row][column],
                               shown.cells[row][column])) {
        ++changed;
      }
    }
  }
  return changed;
}

void RenderTurns(benchmark::State& state, WorldKind kind) {
  console::ShownScreen shown;
  std::string out;
  double bytes = 0;
  double changed = 0;
  int turnsLeft = 0;
  driver::ScreenPainter painter;
  std::unique_ptr<driver::Simulation> simulation;
  for (auto _ : state) {
    state.PauseTiming();
    if (turnsLeft == 0) {
      console::testing::Reset();
      console::SelectBackEnd(console::BackEnd::Headless);
      console::OpenConsole();
      simulation.reset();
      simulation = BuildBenchWorld(kind, &painter);
      driver::RedrawWorld(simulation->World().grid);
      shown = console::ShownScreen{};
      out.clear();
      console::RenderScreen(console::virtualScreen.cells, shown, out);
      turnsLeft = kTurnsPerWorld;
    }
    --turnsLeft;
    simulation->RunTurn();
    changed += ChangedCells(shown);
    out.clear();
    state.ResumeTiming();
    console::RenderScreen(console::virtualScreen.cells, shown, out);
    bytes += static_cast<double>(out.size());
  }
  state.counters["bytes_per_turn"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.counters["cells_per_turn"] =
      benchmark::Counter(changed, benchmark::Counter::kAvgIterations);
  state.counters["bytes_per_cell"] = changed > 0 ? bytes / changed : 0;
}

BENCHMARK_CAPTURE(RenderTurns, crowded, WorldKind::Crowded)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kTurnsRendered);
BENCHMARK_CAPTURE(RenderTurns, generated, WorldKind::Generated)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kTurnsRendered);

}  // namespace
}  // namespace bench
