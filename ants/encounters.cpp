#include <algorithm>

#include "ants/ant.h"
#include "ants/looks.h"

namespace ants {

namespace {

// Energy plus an age term that peaks at age 20 and turns negative past 40.
int Strength(const Ant& ant) {
  return ant.energy() + 2 * (20 - Distance20(ant.age()));
}

}  // namespace

void Ant::Eat(Grid& grid, uint8_t column, uint8_t row, const Rules& rules) {
  EatUnshown(grid, column, row, rules);
  Show(grid);
}

// An ant of 240 or more eats nothing; below it, what it eats takes it to 254 at most.
void Ant::EatUnshown(Grid& grid, uint8_t column, uint8_t row, const Rules& rules) {
  if (energy_ >= 240) return;
  world::CellCode code = grid.Code(column, row);
  if (code != world::kFood && code != world::kCorpse) return;
  grid.MoveCell(column, row, column, row, world::kEmpty, 0);
  int gain = code == world::kFood ? rules.food_energy : rules.corpse_energy;
  energy_ = static_cast<uint8_t>(std::min(254, energy_ + gain));
}

void Ant::Mate(Grid& grid, uint8_t column, uint8_t row, const Rules& rules) {
  Ant& partner = *grid.AntAt(column, row);
  if (energy_ <= 8 || partner.energy_ <= 6 || female_ != 0 || partner.female_ != 1) return;
  energy_ = static_cast<uint8_t>(energy_ - 4);
  partner.energy_ = static_cast<uint8_t>(partner.energy_ - 2);
  partner.female_ = static_cast<uint8_t>(rules.pregnancy + 1);
  Show(grid);
  partner.Show(grid);
}

void Ant::Fight(Grid& grid, uint8_t column, uint8_t row, const Rules& rules) {
  Ant& defender = *grid.AntAt(column, row);
  int damage = Strength(*this) - Strength(defender) + rules.fight_bonus;
  if (damage <= 0) return;
  defender.energy_ =
      defender.energy_ > damage ? static_cast<uint8_t>(defender.energy_ - damage) : 0;
  defender.Show(grid);
}

}  // namespace ants
