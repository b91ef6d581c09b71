// What a sighting of an ant is worth to the ant that sees it, as far as it hangs on the ant seen
// alone: the grid keeps it per cell, so that a perception need not visit the ants it sees.
#pragma once

#include <array>
#include <cstdint>

#include "ants/ant.h"
#include "world/sight_grid.h"

namespace ants {

// What a seer makes of an ant, kept by the grid as the ant's payload: its scores as an enemy and
// as a mate, and its energy, which decides how far away a ready mate still counts.
constexpr world::SeenAnt SeenAs(uint8_t flags, uint8_t enemyScore, uint8_t mateScore,
                                uint8_t energy) {
  return {flags, enemyScore, mateScore, energy};
}
constexpr uint8_t EnemyScoreOf(const world::SeenAnt& ant) {
  return ant.payload1;
}
constexpr uint8_t MateScoreOf(const world::SeenAnt& ant) {
  return ant.payload2;
}
constexpr uint8_t EnergyOf(const world::SeenAnt& ant) {
  return ant.payload3;
}

// How far an age lies from 20, the age at which an ant counts most: by table, as several
// conditions and scores of every turn ask it.
inline constexpr auto kDistance20 = [] {
  std::array<uint8_t, 256> distance{};
  for (int age = 0; age < 256; ++age) {
    distance[static_cast<std::size_t>(age)] = static_cast<uint8_t>(age < 20 ? 20 - age : age - 20);
  }
  return distance;
}();

inline uint8_t Distance20(uint8_t age) {
  return kDistance20[age];
}

inline uint8_t EnemyScore(const Ant& enemy) {
  return static_cast<uint8_t>(enemy.energy() / 10 + 28 - MinByte(28, Distance20(enemy.age())));
}

inline uint8_t MateScore(const Ant& mate) {
  return static_cast<uint8_t>(35 - Distance20(mate.age()) + mate.energy() / 10);
}

// A female not too far from 20; she counts as a mate from as far as her energy takes her.
inline bool IsReadyFemale(const Ant& ant) {
  return ant.female() == 1 && Distance20(ant.age()) < 17;
}

}  // namespace ants
