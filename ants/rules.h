// The rules' numbers: how much food falls and feeds, how long an ant lives, what its life costs,
// how bold it is and how a map is made. Each simulation owns its own, so that runs with
// different rules go on side by side; at their defaults they are the world as it always was.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "world/map.h"

namespace ants {

// Every value fits the field it is compared with or added to: the 8-bit fields of an ant and of
// the food drop, and the 16-bit bound of a random draw for a generated map.
struct Rules {
  uint16_t food_per_turn = 2;
  uint16_t food_tries = 9;
  uint16_t food_energy = 15;
  uint16_t corpse_energy = 8;
  uint16_t start_energy = 30;
  uint16_t max_age = 45;
  uint16_t upkeep = 1;
  uint16_t wander_cost = 1;
  uint16_t birth_cost = 2;
  uint16_t pregnancy = 3;
  uint16_t fear_limit = 100;
  uint16_t fight_bonus = 25;
  uint16_t map_food = 40;
  uint16_t map_ants = 100;
  uint16_t map_walls = 100;

  bool operator==(const Rules&) const = default;

  world::MapOdds MapOdds() const { return {map_food, map_ants, map_walls}; }
};

// A rule as its user names and sets it.
struct RuleDescription {
  std::string_view name;
  uint16_t Rules::*value;
  uint16_t lowest;
  uint16_t highest;
  std::string_view meaning;
};

inline constexpr std::size_t kRuleCount = 15;

// Every rule in the order they are listed and written; made when asked for, since a table kept
// by the library would be data of its own.
constexpr std::array<RuleDescription, kRuleCount> RuleDescriptions() {
  return {{
      {"food_per_turn", &Rules::food_per_turn, 0, 255,
       "food items dropped on empty cells after every turn"},
      {"food_tries", &Rules::food_tries, 1, 255,
       "cells drawn in vain before the food drop gives an item up"},
      {"food_energy", &Rules::food_energy, 0, 254, "energy an ant gains by eating food"},
      {"corpse_energy", &Rules::corpse_energy, 0, 254, "energy an ant gains by eating a corpse"},
      {"start_energy", &Rules::start_energy, 1, 254, "energy of an ant when it is born"},
      {"max_age", &Rules::max_age, 1, 254, "the greatest age an ant lives to; older, it dies"},
      {"upkeep", &Rules::upkeep, 0, 254,
       "energy every turn costs an ant; one with no more than this dies"},
      {"wander_cost", &Rules::wander_cost, 0, 254, "energy a wandering step costs"},
      {"birth_cost", &Rules::birth_cost, 0, 254, "energy a mother spends on a birth"},
      {"pregnancy", &Rules::pregnancy, 1, 250,
       "a mated female gives birth on her turn this many turns after mating"},
      {"fear_limit", &Rules::fear_limit, 0, 255, "an ant with more fear than this flees"},
      {"fight_bonus", &Rules::fight_bonus, 0, 255,
       "damage a blow does beyond the strength of the attacker over the defender"},
      {"map_food", &Rules::map_food, 2, 65535,
       "a generated map's inner cell is food one time in this many"},
      {"map_ants", &Rules::map_ants, 2, 65535, "else an ant one time in this many"},
      {"map_walls", &Rules::map_walls, 2, 65535, "else a wall one time in this many"},
  }};
}

// The rule of that name, if there is one.
std::optional<RuleDescription> FindRule(std::string_view name);

}  // namespace ants
