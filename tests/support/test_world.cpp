/*
 * Builds worlds from rows of map characters and then changes them through MoveCell, so that the
 * grid's observer hears of each change. TestWorld is itself that observer: it registers after the
 * first cells are laid, and each later notice overwrites that cell's entry in shown_, which
 * ShownAt reads back. Ants come from the population's own spawn, with the sex draw scripted.
 */
#include "tests/support/test_world.h"

namespace support {
namespace {

world::MapCells CellsOf(std::initializer_list<std::string_view> rows, int column, int row) {
  world::MapCells cells = world::EmptyCells();
  int y = row;
  for (std::string_view line : rows) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Laid from (1, 1), the row "z.jx" puts its 'j' in column 3.
      world::CellOf(cells, column + static_cast<int>(i), y) = line[i];
    }
    ++y;
  }
  return cells;
}

}  // namespace

ants::Ant& PlaceAnt(ants::World& world, ScriptedRandom& random, int column, int row,
                    uint8_t species, uint8_t female) {
  // One value is scripted for the spawn: 0 when female is 0, else 10. SetFemale then stores the
  // exact figure, such as 2.
  random.Script({static_cast<uint16_t>(female == 0 ? 0 : 10)});
  ants::Ant& ant =
      world.population.SpawnAnt(world.grid, random, ants::Rules{}, static_cast<uint8_t>(column),
                                static_cast<uint8_t>(row), species);
  ant.SetFemale(world.grid, female);
  return ant;
}

void SetCell(ants::Grid& grid, int column, int row, world::CellCode code) {
  auto x = static_cast<uint8_t>(column);
  auto y = static_cast<uint8_t>(row);
  grid.MoveCell(x, y, x, y, code, 0);
}

TestWorld::TestWorld(std::initializer_list<std::string_view> rows, int column, int row)
    : world(CellsOf(rows, column, row)) {
  world.grid.SetObserver(this);
}

void TestWorld::Set(int column, int row, world::CellCode code) {
  SetCell(world.grid, column, row, code);
}

void TestWorld::AddWallBorder() {
  for (int x = 1; x <= world::kColumns; ++x) {
    for (int y = 1; y <= world::kRows; ++y) {
      if (x == 1 || x == world::kColumns || y == 1 || y == world::kRows) Set(x, y, world::kWall);
    }
  }
}

ants::Ant& TestWorld::PlaceAnt(int column, int row, uint8_t species, uint8_t female) {
  // Unqualified, the name would find this member, which hides the namespace's function.
  return support::PlaceAnt(world, random, column, row, species, female);
}

std::vector<ants::Ant*> TestWorld::PopulationList() {
  std::vector<ants::Ant*> list;
  for (ants::AntNode* node = world.population.Head(); node != nullptr; node = node->next) {
    list.push_back(&node->ant);
  }
  return list;
}

Shown TestWorld::ShownAt(int column, int row) const {
  // Map coordinates start at 1 and the array at 0, so (1, 1) is shown_[0][0]; a column or row of 0
  // would wrap to a huge index.
  return shown_[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
}

void TestWorld::CellChanged(uint8_t column, uint8_t row, world::CellCode code, uint8_t species) {
  shown_[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)] = {code, species};
}

}  // namespace support
