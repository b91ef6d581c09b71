/*
 * Sets up the map, console and population that tests share as global state. BuildWorld comes
 * first, since it releases the ants and clears the map; the border and the ants are then laid over
 * what it left.
 */
#include "ants/test_world.h"

#include <vector>

#include "console/console.h"
#include "world/world.h"

namespace ants::testing {

void BuildWorld(std::initializer_list<std::string_view> rows, int column, int row) {
  ReleasePopulation();
  console::testing::Reset();
  console::SelectBackEnd(console::BackEnd::Headless);
  console::OpenConsole();
  world::ClearWorld();
  int y = row;
  for (std::string_view line : rows) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      // The character goes straight into the map and no ant is made for it, which is why "m" is
      // ruled out.
      world::MapCell(column + static_cast<int>(i), y) = line[i];
    }
    ++y;
  }
}

void AddWallBorder() {
  for (int x = 1; x <= world::kColumns; ++x) {
    for (int y = 1; y <= world::kRows; ++y) {
      if (x == 1 || x == world::kColumns || y == 1 || y == world::kRows) {
        world::MapCell(x, y) = world::kWall;
      }
    }
  }
}

Ant& PlaceAnt(int column, int row, uint8_t species, uint8_t female) {
  // Scripted before the spawn, so that a draw made there finds a known value.
  console::testing::ScriptRandom({static_cast<uint16_t>(female == 0 ? 0 : 10)});
  SpawnAnt(static_cast<uint8_t>(column), static_cast<uint8_t>(row), species);
  Ant& ant = *Population->ant;
  ant.female = female;
  return ant;
}

std::vector<Ant*> PopulationList() {
  std::vector<Ant*> list;
  for (AntNode* node = Population.get(); node != nullptr; node = node->next.get()) {
    list.push_back(node->ant.get());
  }
  return list;
}

}  // namespace ants::testing
