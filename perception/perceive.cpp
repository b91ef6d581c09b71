#include <cstdlib>

#include "perception/vision.h"

namespace perception {
namespace {

uint8_t Distance20(uint8_t age) { return static_cast<uint8_t>(std::abs(20 - age)); }

void FadeFear(ants::Ant& ant) { ant.fear = ant.fear <= 15 ? 0 : static_cast<uint8_t>(ant.fear - 15); }

}  // namespace
}  // namespace perception

namespace ants {

using perception::Distance20;

void Ant::Perceive() {
  perception::VisionWindow window;
  for (auto& column : window) column.fill(1);
  marks.fill(MarkNone);
  will = 0;
  targetX = 0;
  targetY = 0;
  perception::RingScan(x, y, [&](int dx, int dy, uint8_t) {
    if (perception::Flag(window, dx, dy) == 1 && world::MapCell(x + dx, y + dy) == world::kWall) {
      perception::CastShadow(window, static_cast<int8_t>(dx), static_cast<int8_t>(dy));
    }
  });
  perception::FadeFear(*this);
  perception::RingScan(x, y, [&](int dx, int dy, uint8_t ring) {
    if (perception::Flag(window, dx, dy) == 1) {
      EvaluateCell(static_cast<int8_t>(dx), static_cast<int8_t>(dy), ring);
    }
  });
}

static bool Adjacent(int8_t dx, int8_t dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1; }

static uint8_t FoodScore(uint8_t energy) { return static_cast<uint8_t>(35 - MinByte(35, energy)); }

void Ant::EvaluateCell(int8_t dx, int8_t dy, uint8_t ring) {
  int column = x + dx;
  int row = y + dy;
  uint8_t raw = 0;
  switch (world::MapCell(column, row)) {
    case world::kFood:
      raw = FoodScore(energy);
      break;
    case world::kCorpse:
      fear = static_cast<uint8_t>(fear + 10);
      raw = FoodScore(energy);
      break;
    case world::kWall:
      if (Adjacent(dx, dy)) marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    case world::kAnt: {
      const Ant& other = *world::AntAt(column, row);
      if (SameSpecies(static_cast<uint8_t>(column), static_cast<uint8_t>(row))) {
        bool mate = other.female == 1 && female == 0 && Distance20(age) < 17 &&
                    Distance20(other.age) < 17 && other.energy > ring;
        if (mate) {
          raw = static_cast<uint8_t>(35 - Distance20(other.age) + other.energy / 10);
        } else if (ring < 3 && fear < 30 && female != 1) {
          MarkDirections(dx, dy, MarkKin);
        } else if (ring == 7 || female == 1) {
          MarkDirections(static_cast<int8_t>(-dx), static_cast<int8_t>(-dy), MarkKin);
        }
      } else {
        raw = static_cast<uint8_t>(other.energy / 10 + 28 - MinByte(28, Distance20(other.age)));
        fear = static_cast<uint8_t>(fear + raw);
        MarkDirections(dx, dy, MarkEnemy);
      }
      if (Adjacent(dx, dy)) marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    }
    default:
      break;
  }
  int penalty = ring + Distance20(age) / 5;
  auto net = static_cast<uint8_t>(raw > penalty ? raw - penalty : 0);
  if (net > will) {
    targetX = static_cast<uint8_t>(column);
    targetY = static_cast<uint8_t>(row);
    will = net;
    targetDistance = ring;
  }
  if (fear > 200) fear = 180;
}

static void Lower(uint8_t& mark, uint8_t value) {
  if (mark == MarkNone || mark > value) mark = value;
}

void Ant::MarkDirections(int8_t dx, int8_t dy, uint8_t value) {
  int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  int a = std::abs(dx);
  int b = std::abs(dy);
  if (dy == 0) {
    for (int ey = -1; ey <= 1; ++ey) Lower(marks[MarkIndex(sx, ey)], value);
  } else if (dx == 0) {
    for (int ex = -1; ex <= 1; ++ex) Lower(marks[MarkIndex(ex, sy)], value);
  } else {
    Lower(marks[MarkIndex(sx, sy)], value);
    if (a >= b) Lower(marks[MarkIndex(sx, 0)], value);
    if (b >= a) Lower(marks[MarkIndex(0, sy)], value);
  }
}

}  // namespace ants
