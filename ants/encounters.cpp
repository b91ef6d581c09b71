#include <cstdlib>

#include "ants/ant.h"

namespace ants {

namespace {

// Energy plus an age term that peaks at age 20 and turns negative past 40.
int Strength(const Ant& ant) {
  return ant.energy + 2 * (20 - std::abs(20 - ant.age));
}

}  // namespace

void Ant::Eat(Grid& grid, uint8_t column, uint8_t row) {
  if (energy >= 240) return;
  world::CellCode code = grid.Code(column, row);
  if (code != world::kFood && code != world::kCorpse) return;
  grid.MoveCell(column, row, column, row, world::kEmpty, 0);
  energy = static_cast<uint8_t>(energy + (code == world::kFood ? 15 : 8));
}

void Ant::Mate(Grid& grid, uint8_t column, uint8_t row) {
  Ant& partner = *grid.AntAt(column, row);
  if (energy <= 8 || partner.energy <= 6 || female != 0 || partner.female != 1) return;
  energy = static_cast<uint8_t>(energy - 4);
  partner.energy = static_cast<uint8_t>(partner.energy - 2);
  partner.female = 4;
}

void Ant::Fight(Grid& grid, uint8_t column, uint8_t row) {
  Ant& defender = *grid.AntAt(column, row);
  int damage = Strength(*this) - Strength(defender) + 25;
  if (damage <= 0) return;
  defender.energy = defender.energy > damage ? static_cast<uint8_t>(defender.energy - damage) : 0;
}

}  // namespace ants
