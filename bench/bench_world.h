// The worlds the benchmarks run on, rebuilt from fixed seeds so that every run times the same
// work, in a scratch folder of their own since the program's files live in the current folder.
#pragma once

#include <cstddef>

namespace bench {

enum class WorldKind {
  Crowded,    // a third of the cells ants, a tenth walls, a tenth food, and the wall border
  Open,       // no inner walls, one ant in fifty cells, one food in forty, and the wall border
  Generated,  // the map the program makes when mapa.txt is missing
};

// A fresh headless console, the world of that kind with its population, and an empty turn log.
void BuildBenchWorld(WorldKind kind);

// The ants whose energy is not 0: those the next turn perceives, logs and acts.
std::size_t LivingAnts();

}  // namespace bench
