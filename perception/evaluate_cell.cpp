// The evaluation of one seen cell, and the neighbour marks that sightings leave.
#include <cstdlib>

#include "perception/marks.h"
#include "perception/scores.h"
#include "perception/vision.h"

namespace ants {

using perception::NetScore;

static bool Adjacent(int8_t dx, int8_t dy) {
  return std::abs(dx) <= 1 && std::abs(dy) <= 1;
}

// Scores the cell and takes it as the target only when its net score is above will, so on a tie
// the cell evaluated earlier stays. Calls build on each other through will, fear and marks, which
// carry over from cell to cell.
void Ant::EvaluateCell(int8_t dx, int8_t dy, uint8_t ring) {
  int column = x + dx;
  int row = y + dy;
  uint8_t raw = 0;
  switch (world::MapCell(column, row)) {
    case world::kFood:
      raw = perception::FoodScore(energy);
      break;
    case world::kCorpse:
      fear = static_cast<uint8_t>(fear + 10);
      raw = perception::FoodScore(energy);
      break;
    case world::kWall:
      if (Adjacent(dx, dy)) marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    case world::kAnt: {
      const Ant& other = *world::AntAt(column, row);
      if (SameSpecies(static_cast<uint8_t>(column), static_cast<uint8_t>(row))) {
        if (perception::MayMate(*this) && perception::IsReadyMate(other, ring)) {
          raw = perception::MateScore(other);
        } else if (ring < 3 && fear < 30 && female != 1) {
          MarkDirections(dx, dy, MarkKin);
        } else if (ring == 7 || female == 1) {
          // Negated, so the direction passed on points away from the kin: one seen at (2, -1)
          // gives (-2, 1). Kin in rings 3 to 6 leaves no direction marks unless female is 1.
          MarkDirections(static_cast<int8_t>(-dx), static_cast<int8_t>(-dy), MarkKin);
        }
      } else {
        raw = perception::EnemyScore(other);
        fear = static_cast<uint8_t>(fear + raw);
        MarkDirections(dx, dy, MarkEnemy);
      }
      // This comes after the direction marks, so that whatever they put in this place, an occupied
      // neighbour ends as blocked.
      if (Adjacent(dx, dy)) marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    }
    default:
      break;
  }
  uint8_t net = NetScore(raw, ring, age);
  if (net > will) {
    targetX = static_cast<uint8_t>(column);
    targetY = static_cast<uint8_t>(row);
    will = net;
    targetDistance = ring;
  }
  fear = perception::ClampedFear(fear);
}

void Ant::MarkDirections(int8_t dx, int8_t dy, uint8_t value) {
  perception::LowerMarks(marks, dx, dy, value);
}

}  // namespace ants
