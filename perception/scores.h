// What a sighting is worth to the ant that sees it: the seer's side of the scores and conditions
// of an evaluation. The side of an ant seen is in ants/looks.h, kept per cell by the grid.
#pragma once

#include <array>
#include <cstdint>

#include "ants/ant.h"
#include "ants/looks.h"

namespace perception {

// Food and corpses alike: worth more the hungrier the ant is.
inline uint8_t FoodScore(uint8_t energy) {
  return static_cast<uint8_t>(35 - ants::MinByte(35, energy));
}

// The seer's own side of mating: a male not too far from 20.
inline bool MayMate(const ants::Ant& seer) {
  return seer.female() == 0 && ants::Distance20(seer.age()) < 17;
}

// What the seer's own age takes off every score it gives, by table like the distance it comes of.
inline constexpr auto kAgePenalty = [] {
  std::array<uint8_t, 256> penalty{};
  for (std::size_t age = 0; age < penalty.size(); ++age) {
    penalty[age] = static_cast<uint8_t>(ants::kDistance20[age] / 5);
  }
  return penalty;
}();

inline uint8_t AgePenalty(uint8_t seerAge) {
  return kAgePenalty[seerAge];
}

// Fear is brought back to 180 whenever a sighting has raised it above 200.
constexpr unsigned ClampedFear(unsigned fear) {
  return fear > 200 ? 180 : fear;
}

}  // namespace perception
