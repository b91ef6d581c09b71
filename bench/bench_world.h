// The worlds the benchmarks run on, rebuilt from fixed seeds so that every run times the same
// work; the turn log goes to a real file in a scratch folder of their own.
#pragma once

#include <cstddef>
#include <memory>

#include "simulation/simulation.h"

namespace bench {

enum class WorldKind {
  Crowded,    // a third of the cells ants, a tenth walls, a tenth food, and the wall border
  Open,       // no inner walls, one ant in fifty cells, one food in forty, and the wall border
  Generated,  // the map the program makes when mapa.txt is missing
};

// A simulation of that kind with its population and an empty turn log, as a headless run
// starts it: no pause, and no picture unless an observer is given.
std::unique_ptr<driver::Simulation> BuildBenchWorld(WorldKind kind,
                                                    world::GridObserver* observer = nullptr);

// The ants whose energy is not 0: those the next turn perceives, logs and acts.
std::size_t LivingAnts(const driver::Simulation& simulation);

}  // namespace bench
