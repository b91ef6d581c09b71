// Perception as its rules read, cell by cell: every flag set, the shadow pass over the whole ring
// scan, the fear decay, then every visible cell of the scan evaluated one by one, empty or not.
// Slow and plain, written apart from the fast path in perceive.cpp so that each checks the other.
#include <algorithm>
#include <cstdlib>

#include "perception/perception.h"
#include "world/shadow.h"
#include "world/vision.h"

namespace perception {

using namespace world;
namespace {

int Distance20(int age) {
  return std::abs(20 - age);
}

// Lowers the marks of the neighbours within 45 degrees of (dx, dy): those whose offset (ex, ey)
// makes an angle of at most 45 degrees with it, that is cos^2 >= 1/2 on the side of the sighting.
void MarkDirectionsByAngle(Perception& seen, int dx, int dy, uint8_t value) {
  for (int ex = -1; ex <= 1; ++ex) {
    for (int ey = -1; ey <= 1; ++ey) {
      int dot = dx * ex + dy * ey;
      if ((ex == 0 && ey == 0) || dot <= 0) continue;
      if (2 * dot * dot < (dx * dx + dy * dy) * (ex * ex + ey * ey)) continue;
      uint8_t& mark = seen.marks[ants::MarkIndex(ex, ey)];
      if (mark == ants::MarkNone || mark > value) mark = value;
    }
  }
}

// The raw score of another ant, with what it does to the seer's fear and marks.
int EvaluateAnt(const ants::Ant& seer, const ants::Ant& other, int dx, int dy, int ring,
                Perception& seen) {
  if (other.species != seer.species) {
    int raw = other.energy() / 10 + 28 - std::min(28, Distance20(other.age()));
    seen.fear = static_cast<uint8_t>(seen.fear + raw);
    MarkDirectionsByAngle(seen, dx, dy, ants::MarkEnemy);
    return raw;
  }
  if (other.female() == 1 && seer.female() == 0 && Distance20(seer.age()) < 17 &&
      Distance20(other.age()) < 17 && other.energy() > ring) {
    return 35 - Distance20(other.age()) + other.energy() / 10;
  }
  if (ring < 3 && seen.fear < 30 && seer.female() != 1) {
    MarkDirectionsByAngle(seen, dx, dy, ants::MarkKin);
  } else if (ring == 7 || seer.female() == 1) {
    MarkDirectionsByAngle(seen, -dx, -dy, ants::MarkKin);
  }
  return 0;
}

void EvaluateCellByRule(const ants::Grid& grid, const ants::Ant& seer, int dx, int dy, int ring,
                        Perception& seen) {
  int column = seer.x + dx;
  int row = seer.y + dy;
  bool adjacent = std::abs(dx) <= 1 && std::abs(dy) <= 1;
  int raw = 0;
  switch (grid.Code(column, row)) {
    case world::kFood:
      raw = 35 - std::min<int>(35, seer.energy());
      break;
    case world::kCorpse:
      seen.fear = static_cast<uint8_t>(seen.fear + 10);
      raw = 35 - std::min<int>(35, seer.energy());
      break;
    case world::kWall:
      if (adjacent) seen.marks[ants::MarkIndex(dx, dy)] = ants::MarkBlocked;
      break;
    case world::kAnt:
      raw = EvaluateAnt(seer, *grid.AntAt(column, row), dx, dy, ring, seen);
      if (adjacent) seen.marks[ants::MarkIndex(dx, dy)] = ants::MarkBlocked;
      break;
    default:
      break;
  }
  int d = Distance20(seer.age()) / 5;
  int net = raw > ring + d ? raw - ring - d : 0;
  if (net > seen.will) {
    seen.targetX = static_cast<uint8_t>(column);
    seen.targetY = static_cast<uint8_t>(row);
    seen.will = static_cast<uint8_t>(net);
    seen.targetDistance = static_cast<uint8_t>(ring);
  }
  if (seen.fear > 200) seen.fear = 180;
}

}  // namespace

Perception PerceiveCellByCell(const ants::Grid& grid, const ants::Ant& ant) {
  VisionWindow window;
  for (auto& column : window) column.fill(1);
  RingScan(ant.x, ant.y, [&](int dx, int dy, uint8_t) {
    if (Flag(window, dx, dy) == 1 && grid.Code(ant.x + dx, ant.y + dy) == world::kWall) {
      CastShadow(window, static_cast<int8_t>(dx), static_cast<int8_t>(dy));
    }
  });
  Perception seen;
  seen.targetDistance = ant.targetDistance;
  seen.fear = ant.fear <= 15 ? 0 : static_cast<uint8_t>(ant.fear - 15);
  RingScan(ant.x, ant.y, [&](int dx, int dy, uint8_t ring) {
    if (Flag(window, dx, dy) == 1) EvaluateCellByRule(grid, ant, dx, dy, ring, seen);
  });
  return seen;
}

}  // namespace perception
