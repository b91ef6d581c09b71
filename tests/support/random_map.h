// Maps drawn at random, for tests and benchmarks that need many worlds or a crowded one.
#pragma once

#include <random>

#include "world/cells.h"

namespace support {

// The share of the cells of each kind; the rest are empty.
struct CellMix {
  double ants;
  double walls;
  double food;
  double corpses = 0;
};

// Each cell drawn from `layout`, column by column, top to bottom; the wall border laid over them
// when asked for.
world::MapCells RandomMap(std::mt19937& layout, CellMix mix, bool border);

}  // namespace support
