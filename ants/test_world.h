// Small hand-built worlds for tests: a fresh headless console, an empty grid, and ants placed
// where a test wants them.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "ants/ant.h"

namespace ants::testing {

// A fresh headless console, an empty population and every cell empty (no border). The strings,
// if any, are rows of map characters laid from (column, row) onward; "m" is not allowed there.
void BuildWorld(std::initializer_list<std::string_view> rows = {}, int column = 1, int row = 1);
// The wall border of a generated map.
void AddWallBorder();
// An ant spawned on (column, row) with the given species and sex, pushed at the list's head.
Ant& PlaceAnt(int column, int row, uint8_t species, uint8_t female = 0);
// The ants of the population, newest first.
std::vector<Ant*> PopulationList();

}  // namespace ants::testing
