/*
 * Builds the simulation a benchmark runs on and counts its living ants. Crowded and Open start
 * from a map laid here with a fixed layout seed, while Generated leaves the map to the simulation;
 * the run seed is fixed for all three. They share one scratch folder, and so the same two file
 * paths.
 */
#include "bench/bench_world.h"

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/random_map.h"
#include "tests/support/scratch_folder.h"

namespace bench {
namespace {

constexpr uint32_t kLayoutSeed = 20240611;
constexpr uint32_t kRunSeed = 5;

const support::ScratchFolder& Folder() {
  static const support::ScratchFolder folder;
  return folder;
}

world::MapCells LaidCells(support::CellMix mix) {
  // A new generator for each call, so a mix gives the same map however many worlds were built
  // before.
  std::mt19937 layout(kLayoutSeed);
  return support::RandomMap(layout, mix, true);
}

}  // namespace

std::unique_ptr<driver::Simulation> BuildBenchWorld(WorldKind kind, world::GridObserver* observer) {
  driver::RunFiles files{Folder().Path("mapa.txt"), Folder().Path("zazn.txt")};
  auto simulation =
      std::make_unique<driver::Simulation>(driver::RunSettings{kRunSeed, std::nullopt, files});
  switch (kind) {
    case WorldKind::Crowded:
      simulation->StartFrom(LaidCells({1.0 / 3, 0.1, 0.1}), observer);
      break;
    case WorldKind::Open:
      simulation->StartFrom(LaidCells({1.0 / 50, 0.0, 1.0 / 40}), observer);
      break;
    case WorldKind::Generated:
      // A map file left in the shared folder would be found by Start and keep it from generating
      // one.
      std::filesystem::remove(files.map);
      simulation->Start(observer);
      break;
  }
  return simulation;
}

std::size_t LivingAnts(const driver::Simulation& simulation) {
  std::size_t living = 0;
  simulation.World().population.ForEach([&](const ants::Ant& ant) {
    if (ant.energy() != 0) ++living;
  });
  return living;
}

}  // namespace bench
