// What a sighting is worth to the ant that sees it: the scores and conditions of an evaluation.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "ants/ant.h"

namespace perception {

// How far an age lies from 20, the age at which an ant counts most.
inline uint8_t Distance20(uint8_t age) {
  return static_cast<uint8_t>(std::abs(20 - age));
}

// Food and corpses alike: worth more the hungrier the ant is.
inline uint8_t FoodScore(uint8_t energy) {
  return static_cast<uint8_t>(35 - ants::MinByte(35, energy));
}

inline uint8_t EnemyScore(const ants::Ant& enemy) {
  return static_cast<uint8_t>(enemy.energy / 10 + 28 - ants::MinByte(28, Distance20(enemy.age)));
}

inline uint8_t MateScore(const ants::Ant& mate) {
  return static_cast<uint8_t>(35 - Distance20(mate.age) + mate.energy / 10);
}

// The seer's own side of mating: a male not too far from 20.
inline bool MayMate(const ants::Ant& seer) {
  return seer.female == 0 && Distance20(seer.age) < 17;
}

// The side of the ant seen: a ready female not too far from 20, strong enough for the way.
inline bool IsReadyMate(const ants::Ant& ant, uint8_t ring) {
  return ant.female == 1 && Distance20(ant.age) < 17 && ant.energy > ring;
}

// What the seer's own age takes off every score it gives.
inline uint8_t AgePenalty(uint8_t seerAge) {
  return static_cast<uint8_t>(Distance20(seerAge) / 5);
}

// A raw score less the ring and the seer's age penalty; nothing when that leaves nothing.
inline uint8_t NetScore(uint8_t raw, uint8_t ring, uint8_t agePenalty) {
  int penalty = ring + agePenalty;
  return static_cast<uint8_t>(raw > penalty ? raw - penalty : 0);
}

// Fear is brought back to 180 whenever a sighting has raised it above 200.
inline uint8_t ClampedFear(uint8_t fear) {
  return fear > 200 ? 180 : fear;
}

}  // namespace perception
