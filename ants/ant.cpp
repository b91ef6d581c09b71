#include "ants/ant.h"

#include "ants/looks.h"

namespace ants {

Ant::Ant(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind, uint8_t energy)
    : x(column), y(row), species(kind), female_(sex), energy_(energy) {}

world::SeenAnt LooksOf(const Ant& ant) {
  auto flags = static_cast<uint8_t>(world::SpeciesFlag(ant.species) |
                                    (IsReadyFemale(ant) ? world::kShowsReadyMate : 0));
  return SeenAs(flags, EnemyScore(ant), MateScore(ant), ant.energy());
}

void Ant::Show(Grid& grid) const {
  grid.ShowAnt(x, y);
}

void Ant::SetFemale(Grid& grid, uint8_t female) {
  female_ = female;
  Show(grid);
}

void Ant::SetAge(Grid& grid, uint8_t age) {
  age_ = age;
  Show(grid);
}

void Ant::SetEnergy(Grid& grid, uint8_t energy) {
  energy_ = energy;
  Show(grid);
}

void Ant::AntDone(Grid& grid) const {
  grid.MoveCell(x, y, x, y, world::kCorpse, 0);
}

}  // namespace ants
