#include <cstdlib>

#include "ants/ant.h"
#include "world/world.h"

namespace ants {

namespace {

// Energy plus an age term that peaks at age 20 and turns negative past 40.
int Strength(const Ant& ant) {
  return ant.energy + 2 * (20 - std::abs(20 - ant.age));
}

}  // namespace

void Ant::Eat(uint8_t column, uint8_t row) {
  if (energy >= 240) return;
  world::CellCode code = world::MapCell(column, row);
  if (code != world::kFood && code != world::kCorpse) return;
  world::MoveCell(column, row, column, row, world::kEmpty, world::kEmptyColour, world::kEmptyGlyph);
  energy = static_cast<uint8_t>(energy + (code == world::kFood ? 15 : 8));
}

void Ant::Mate(uint8_t column, uint8_t row) {
  Ant& partner = *world::AntAt(column, row);
  if (energy <= 8 || partner.energy <= 6 || female != 0 || partner.female != 1) return;
  energy = static_cast<uint8_t>(energy - 4);
  partner.energy = static_cast<uint8_t>(partner.energy - 2);
  partner.female = 4;
}

void Ant::Fight(uint8_t column, uint8_t row) {
  Ant& defender = *world::AntAt(column, row);
  int damage = Strength(*this) - Strength(defender) + 25;
  if (damage <= 0) return;
  defender.energy = defender.energy > damage ? static_cast<uint8_t>(defender.energy - damage) : 0;
}

}  // namespace ants
