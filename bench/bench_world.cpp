#include "bench/bench_world.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "ants/ant.h"
#include "ants/test_world.h"
#include "console/console.h"
#include "driver/driver.h"
#include "world/map_file.h"
#include "world/world.h"

namespace bench {
namespace {

constexpr uint32_t kLayoutSeed = 20240611;
constexpr uint32_t kRunSeed = 5;

std::filesystem::path scratchFolder;

void RemoveScratchFolder() {
  std::filesystem::remove_all(scratchFolder);
}

void EnterScratchFolder() {
  if (!scratchFolder.empty()) return;
  scratchFolder =
      std::filesystem::temp_directory_path() / ("tarvolin-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratchFolder);
  std::filesystem::current_path(scratchFolder);
  std::atexit(RemoveScratchFolder);
}

struct Mix {
  double ants;
  double walls;
  double food;
};

void LayCells(Mix mix) {
  std::mt19937 layout(kLayoutSeed);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  for (int column = 1; column <= world::kColumns; ++column) {
    for (int row = 1; row <= world::kRows; ++row) {
      double value = draw(layout);
      world::CellCode code = world::kEmpty;
      if (value < mix.ants) {
        code = world::kAnt;
      } else if (value < mix.ants + mix.walls) {
        code = world::kWall;
      } else if (value < mix.ants + mix.walls + mix.food) {
        code = world::kFood;
      }
      world::MapCell(column, row) = code;
    }
  }
  ants::testing::AddWallBorder();
}

void GenerateMap() {
  std::filesystem::remove(world::kMapFileName);
  world::LoadWorld();
}

}  // namespace

void BuildBenchWorld(WorldKind kind) {
  EnterScratchFolder();
  ants::testing::BuildWorld();
  console::FixSeed(kRunSeed);
  console::SeedRandomFromClock();
  driver::Settings = driver::RunSettings{};
  driver::Settings.delayMilliseconds = 0;
  switch (kind) {
    case WorldKind::Crowded:
      LayCells({1.0 / 3, 0.1, 0.1});
      break;
    case WorldKind::Open:
      LayCells({1.0 / 50, 0.0, 1.0 / 40});
      break;
    case WorldKind::Generated:
      GenerateMap();
      break;
  }
  ants::PopulateFromMap();
  world::RedrawWorld();
  if (driver::TurnLog.descriptor >= 0) driver::CloseTurnLog();
  driver::OpenTurnLog();
}

std::size_t LivingAnts() {
  std::size_t living = 0;
  for (const ants::AntNode* node = ants::Population.get(); node != nullptr;
       node = node->next.get()) {
    if (node->ant->energy != 0) ++living;
  }
  return living;
}

}  // namespace bench
