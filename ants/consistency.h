// A check of the whole world's consistency, for tests and for builds that verify every turn.
#pragma once

#include <string>
#include <vector>

#include "ants/population.h"

namespace ants {

// Every problem found, in words; empty when the world is consistent: each ant cell holds its ant
// and each ant of the population stands on its cell on the grid, no other cell refers to an ant,
// and every ant's fields are within the ranges the rules keep them in.
std::vector<std::string> CheckWorld(const World& checked, const Rules& rules);

}  // namespace ants
