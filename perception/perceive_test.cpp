#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "ants/test_world.h"
#include "perception/vision.h"
#include "world/world.h"

namespace ants {
namespace {

using testing::AddWallBorder;
using testing::BuildWorld;
using testing::PlaceAnt;
using testing::PopulationList;

Ant& PlaceAntWith(int column, int row, uint8_t species, uint8_t female, uint8_t age,
                  uint8_t energy) {
  Ant& ant = PlaceAnt(column, row, species, female);
  ant.age = age;
  ant.energy = energy;
  return ant;
}

uint8_t Mark(const Ant& ant, int dx, int dy) {
  return ant.marks[MarkIndex(dx, dy)];
}

TEST(Perceive, WorkedExampleEndsWithTheFemaleAsTarget) {
  BuildWorld();
  PlaceAntWith(40, 26, 2, 0, 30, 50);
  PlaceAntWith(43, 22, 1, 1, 19, 44);
  world::MapCell(41, 25) = world::kWall;
  world::MapCell(38, 24) = world::kFood;
  world::MapCell(36, 27) = world::kCorpse;
  Ant& ant = PlaceAntWith(40, 25, 1, 0, 24, 21);
  ant.fear = 40;

  ant.Perceive();

  EXPECT_EQ(ant.targetX, 43);
  EXPECT_EQ(ant.targetY, 22);
  EXPECT_EQ(ant.will, 35);
  EXPECT_EQ(ant.targetDistance, 3);
  EXPECT_EQ(ant.fear, 58);
  std::array<uint8_t, 9> marks{};
  marks[MarkIndex(-1, 1)] = MarkEnemy;
  marks[MarkIndex(0, 1)] = MarkBlocked;
  marks[MarkIndex(1, 1)] = MarkEnemy;
  marks[MarkIndex(1, 0)] = MarkBlocked;
  EXPECT_EQ(ant.marks, marks);
}

TEST(Perceive, ResetsTheTurnsTargetButKeepsTheLastDistance) {
  BuildWorld();
  Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 30);
  ant.targetX = 9;
  ant.targetY = 9;
  ant.will = 9;
  ant.targetDistance = 5;
  ant.marks.fill(MarkKin);
  ant.Perceive();
  EXPECT_EQ(ant.will, 0);
  EXPECT_EQ(ant.targetX, 0);
  EXPECT_EQ(ant.targetY, 0);
  EXPECT_EQ(ant.targetDistance, 5);
  EXPECT_EQ(ant.marks, (std::array<uint8_t, 9>{}));
}

struct FoodCase {
  const char* what;
  uint8_t age;
  uint8_t energy;
  int dx;
  uint8_t expectedWill;
};

TEST(Evaluation, FoodScoresShrinkWithHungerRingAndAge) {
  const FoodCase cases[] = {
      {"raw 5 at ring 1, age 20", 20, 30, 1, 4},
      {"raw 5 at ring 1, age 40", 40, 30, 1, 0},
      {"raw 4 at ring 4, age 20", 20, 31, 4, 0},
      {"sated ant ignores food", 20, 35, 1, 0},
      {"hungry ant at ring 2, age 1", 1, 10, 2, 35 - 10 - 2 - 3},
  };
  for (const FoodCase& c : cases) {
    BuildWorld();
    world::MapCell(40 + c.dx, 25) = world::kFood;
    Ant& ant = PlaceAntWith(40, 25, 1, 0, c.age, c.energy);
    ant.Perceive();
    EXPECT_EQ(ant.will, c.expectedWill) << c.what;
  }
}

TEST(Evaluation, CorpseRaisesFearEvenWhenNotWorthEating) {
  BuildWorld();
  world::MapCell(42, 25) = world::kCorpse;
  Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 100);
  ant.fear = 20;
  ant.Perceive();
  EXPECT_EQ(ant.will, 0);
  EXPECT_EQ(ant.fear, 5 + 10);
}

TEST(Evaluation, EqualScoresKeepTheCellScannedFirst) {
  struct TieCase {
    std::pair<int, int> first;
    std::pair<int, int> second;
  };
  const TieCase cases[] = {
      {{0, -2}, {0, 2}},    // top row before bottom row
      {{0, 2}, {2, 0}},     // bottom row before right column
      {{2, 0}, {-2, 0}},    // right column before left column
      {{-1, -2}, {1, -2}},  // left before right in a row
      {{2, -1}, {2, 1}},    // top before bottom in a column
      {{1, 1}, {0, -2}},    // a nearer ring first
  };
  for (const TieCase& c : cases) {
    BuildWorld();
    world::MapCell(40 + c.first.first, 25 + c.first.second) = world::kFood;
    world::MapCell(40 + c.second.first, 25 + c.second.second) = world::kFood;
    Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 10);
    ant.Perceive();
    EXPECT_EQ(ant.targetX, 40 + c.first.first);
    EXPECT_EQ(ant.targetY, 25 + c.first.second);
  }
}

struct KinCase {
  const char* what;
  uint8_t seerFemale;
  uint8_t seerFear;
  int dx;
  int dy;
  uint8_t otherFemale;
  uint8_t otherEnergy;
  std::array<uint8_t, 9> marks;  // expected, by MarkIndex
  uint8_t will;
};

std::array<uint8_t, 9> Marks(std::initializer_list<std::pair<std::pair<int, int>, uint8_t>> set) {
  std::array<uint8_t, 9> marks{};
  for (auto [offset, value] : set) marks[MarkIndex(offset.first, offset.second)] = value;
  return marks;
}

TEST(Evaluation, SameSpeciesAntsAreMatesOrMarkDirections) {
  const KinCase cases[] = {
      {"ready female at ring 3 is a mate", 0, 0, 3, 0, 1, 30, {}, 35 - 0 + 3 - 3},
      {"female with energy equal to the ring is no mate", 0, 0, 3, 0, 1, 3, {}, 0},
      {"male with fear 29 marks toward a male at ring 2", 0, 44, 2, 0, 0, 30,
       Marks({{{1, -1}, 3}, {{1, 0}, 3}, {{1, 1}, 3}}), 0},
      {"male with fear 30 marks nothing", 0, 45, 2, 0, 0, 30, {}, 0},
      {"ring 4 marks nothing", 0, 0, 4, 0, 0, 30, {}, 0},
      {"ring 7 marks away", 0, 0, 7, 7, 0, 30, Marks({{{-1, 0}, 3}, {{-1, -1}, 3}, {{0, -1}, 3}}),
       0},
      {"a ready female marks away from kin", 1, 0, 2, 1, 0, 30,
       Marks({{{-1, 0}, 3}, {{-1, -1}, 3}}), 0},
      {"a pregnant female marks toward like a male", 3, 0, 0, 2, 0, 30,
       Marks({{{-1, 1}, 3}, {{0, 1}, 3}, {{1, 1}, 3}}), 0},
      {"a pregnant female scores no mate", 3, 0, 4, 0, 1, 30, {}, 0},
      {"an adjacent kin ends blocked in its direction", 0, 0, 1, 0, 0, 30,
       Marks({{{1, -1}, 3}, {{1, 0}, 1}, {{1, 1}, 3}}), 0},
  };
  for (const KinCase& c : cases) {
    BuildWorld();
    PlaceAntWith(40 + c.dx, 25 + c.dy, 1, c.otherFemale, 20, c.otherEnergy);
    Ant& ant = PlaceAntWith(40, 25, 1, c.seerFemale, 20, 30);
    ant.fear = c.seerFear;
    ant.Perceive();
    EXPECT_EQ(ant.marks, c.marks) << c.what;
    EXPECT_EQ(ant.will, c.will) << c.what;
  }
}

TEST(Evaluation, EnemyMarksWinOverKinMarksWhicheverComesFirst) {
  BuildWorld();
  PlaceAntWith(42, 25, 2, 0, 20, 30);  // ring 2, right column: after the top row
  PlaceAntWith(42, 23, 1, 0, 20, 30);  // ring 2, top row: seen first, marks 3 toward
  Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 30);
  ant.Perceive();
  EXPECT_EQ(Mark(ant, 1, -1), MarkEnemy);
  EXPECT_EQ(Mark(ant, 1, 0), MarkEnemy);
  EXPECT_EQ(Mark(ant, 1, 1), MarkEnemy);

  BuildWorld();
  PlaceAntWith(42, 23, 2, 0, 45, 5);  // enemy first, raising fear only to 3
  PlaceAntWith(42, 25, 1, 0, 20, 30);
  Ant& second = PlaceAntWith(40, 25, 1, 0, 20, 30);
  second.Perceive();
  EXPECT_EQ(second.fear, 3);
  EXPECT_EQ(Mark(second, 1, -1), MarkEnemy);
  EXPECT_EQ(Mark(second, 1, 0), MarkEnemy);
  EXPECT_EQ(Mark(second, 1, 1), MarkKin);
}

TEST(Evaluation, FearIsClampedAfterEachEvaluation) {
  BuildWorld();
  PlaceAntWith(40, 23, 2, 0, 33, 50);  // raw 20, top row
  PlaceAntWith(40, 27, 2, 0, 33, 50);  // raw 20, bottom row
  Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 30);
  ant.fear = 200;
  ant.Perceive();
  EXPECT_EQ(ant.fear, 200);  // 185 + 20 clamped to 180, then 180 + 20
}

// An enemy marks the directions toward it, and nothing else does in a world of two ants.
TEST(Evaluation, AnEnemyMarksTheNeighboursWithin45DegreesOfIt) {
  struct Case {
    int dx;
    int dy;
    std::array<uint8_t, 9> marks;
  };
  auto two = [](std::initializer_list<std::pair<int, int>> offsets) {
    std::array<uint8_t, 9> marks{};
    for (auto [ex, ey] : offsets) marks[MarkIndex(ex, ey)] = MarkEnemy;
    return marks;
  };
  const Case cases[] = {
      {3, 0, two({{1, -1}, {1, 0}, {1, 1}})},      {3, 1, two({{1, 0}, {1, 1}})},
      {2, 2, two({{1, 0}, {1, 1}, {0, 1}})},       {1, 3, two({{0, 1}, {1, 1}})},
      {0, 4, two({{-1, 1}, {0, 1}, {1, 1}})},      {-1, 3, two({{0, 1}, {-1, 1}})},
      {-2, 2, two({{0, 1}, {-1, 1}, {-1, 0}})},    {-3, 1, two({{-1, 0}, {-1, 1}})},
      {-5, 0, two({{-1, -1}, {-1, 0}, {-1, 1}})},  {-3, -1, two({{-1, 0}, {-1, -1}})},
      {-4, -4, two({{-1, 0}, {-1, -1}, {0, -1}})}, {-1, -3, two({{0, -1}, {-1, -1}})},
      {0, -6, two({{-1, -1}, {0, -1}, {1, -1}})},  {1, -3, two({{0, -1}, {1, -1}})},
      {3, -3, two({{0, -1}, {1, -1}, {1, 0}})},    {3, -1, two({{1, -1}, {1, 0}})},
  };
  for (const Case& c : cases) {
    BuildWorld();
    PlaceAntWith(40 + c.dx, 25 + c.dy, 2, 0, 20, 30);
    Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 30);
    ant.Perceive();
    EXPECT_EQ(ant.marks, c.marks) << "(" << c.dx << ", " << c.dy << ")";
  }
}

TEST(Perceive, WallsHideWhatLiesBehindThemButAntsDoNot) {
  BuildWorld();
  world::MapCell(41, 26) = world::kWall;  // (+1, +1)
  world::MapCell(43, 27) = world::kWall;  // (+3, +2): in the first wall's shadow, casts none
  world::MapCell(44, 27) = world::kFood;  // (+4, +2): stays visible
  Ant& ant = PlaceAntWith(40, 25, 1, 0, 20, 10);
  ant.Perceive();
  EXPECT_EQ(ant.targetX, 44);
  EXPECT_EQ(ant.targetY, 27);

  BuildWorld();
  world::MapCell(43, 27) = world::kWall;
  world::MapCell(44, 27) = world::kFood;  // hidden by the wall at (+3, +2) alone
  Ant& alone = PlaceAntWith(40, 25, 1, 0, 20, 10);
  alone.Perceive();
  EXPECT_EQ(alone.will, 0);

  BuildWorld();
  PlaceAntWith(41, 25, 1, 0, 20, 30);
  world::MapCell(43, 25) = world::kFood;
  Ant& behindAnt = PlaceAntWith(40, 25, 1, 0, 20, 10);
  behindAnt.Perceive();
  EXPECT_EQ(behindAnt.targetX, 43);
}

// The evaluation rules applied cell by cell, written apart from the program's, to compare with.
int Distance20(int age) {
  return std::abs(20 - age);
}

// Lowers the marks of the neighbours within 45 degrees of (dx, dy): those whose offset (ex, ey)
// makes an angle of at most 45 degrees with it, that is cos^2 >= 1/2 on the side of the sighting.
void MarkDirectionsByAngle(Ant& ant, int dx, int dy, uint8_t value) {
  for (int ex = -1; ex <= 1; ++ex) {
    for (int ey = -1; ey <= 1; ++ey) {
      int dot = dx * ex + dy * ey;
      if ((ex == 0 && ey == 0) || dot <= 0) continue;
      if (2 * dot * dot < (dx * dx + dy * dy) * (ex * ex + ey * ey)) continue;
      uint8_t& mark = ant.marks[MarkIndex(ex, ey)];
      if (mark == MarkNone || mark > value) mark = value;
    }
  }
}

void EvaluateCellByRule(Ant& ant, int dx, int dy, int ring) {
  int column = ant.x + dx;
  int row = ant.y + dy;
  bool adjacent = std::abs(dx) <= 1 && std::abs(dy) <= 1;
  int raw = 0;
  switch (world::MapCell(column, row)) {
    case world::kFood:
      raw = 35 - std::min<int>(35, ant.energy);
      break;
    case world::kCorpse:
      ant.fear = static_cast<uint8_t>(ant.fear + 10);
      raw = 35 - std::min<int>(35, ant.energy);
      break;
    case world::kWall:
      if (adjacent) ant.marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    case world::kAnt: {
      const Ant& other = *world::AntAt(column, row);
      if (other.species == ant.species) {
        if (other.female == 1 && ant.female == 0 && Distance20(ant.age) < 17 &&
            Distance20(other.age) < 17 && other.energy > ring) {
          raw = 35 - Distance20(other.age) + other.energy / 10;
        } else if (ring < 3 && ant.fear < 30 && ant.female != 1) {
          MarkDirectionsByAngle(ant, dx, dy, MarkKin);
        } else if (ring == 7 || ant.female == 1) {
          MarkDirectionsByAngle(ant, -dx, -dy, MarkKin);
        }
      } else {
        raw = other.energy / 10 + 28 - std::min(28, Distance20(other.age));
        ant.fear = static_cast<uint8_t>(ant.fear + raw);
        MarkDirectionsByAngle(ant, dx, dy, MarkEnemy);
      }
      if (adjacent) ant.marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    }
    default:
      break;
  }
  int d = Distance20(ant.age) / 5;
  int net = raw > ring + d ? raw - ring - d : 0;
  if (net > ant.will) {
    ant.targetX = static_cast<uint8_t>(column);
    ant.targetY = static_cast<uint8_t>(row);
    ant.will = static_cast<uint8_t>(net);
    ant.targetDistance = static_cast<uint8_t>(ring);
  }
  if (ant.fear > 200) ant.fear = 180;
}

// Perception as its rules read: every flag set, the shadow pass over the whole ring scan, the
// fear decay, then every visible cell of the scan evaluated one by one, empty or not.
void PerceiveCellByCell(Ant& ant) {
  perception::VisionWindow window;
  for (auto& column : window) column.fill(1);
  ant.marks.fill(MarkNone);
  ant.will = 0;
  ant.targetX = 0;
  ant.targetY = 0;
  perception::RingScan(ant.x, ant.y, [&](int dx, int dy, uint8_t) {
    if (perception::Flag(window, dx, dy) == 1 &&
        world::MapCell(ant.x + dx, ant.y + dy) == world::kWall) {
      perception::CastShadow(window, static_cast<int8_t>(dx), static_cast<int8_t>(dy));
    }
  });
  ant.fear = ant.fear <= 15 ? 0 : static_cast<uint8_t>(ant.fear - 15);
  perception::RingScan(ant.x, ant.y, [&](int dx, int dy, uint8_t ring) {
    if (perception::Flag(window, dx, dy) == 1) EvaluateCellByRule(ant, dx, dy, ring);
  });
}

struct Outcome {
  uint8_t targetX;
  uint8_t targetY;
  uint8_t targetDistance;
  uint8_t will;
  uint8_t fear;
  std::array<uint8_t, 9> marks;
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const Ant& ant) {
  return {ant.targetX, ant.targetY, ant.targetDistance, ant.will, ant.fear, ant.marks};
}

void Restore(Ant& ant, const Outcome& before) {
  ant.targetX = before.targetX;
  ant.targetY = before.targetY;
  ant.targetDistance = before.targetDistance;
  ant.will = before.will;
  ant.fear = before.fear;
  ant.marks = before.marks;
}

struct Mix {
  double walls;
  double ants;
  double food;
  double corpses;
  bool border;
};

// Random worlds from sparse to packed, with and without the border, and ants in every state
// their rules know, each of them perceiving both ways from the same start.
TEST(Perceive, AgreesWithEvaluatingEveryVisibleCellOneByOne) {
  const Mix mixes[] = {
      {0.0, 0.02, 0.02, 0.0, true},    {0.05, 0.1, 0.05, 0.02, true}, {0.1, 0.33, 0.1, 0.02, true},
      {0.3, 0.2, 0.1, 0.05, false},    {0.6, 0.2, 0.05, 0.0, true},   {0.02, 0.6, 0.1, 0.1, false},
      {0.15, 0.33, 0.15, 0.05, false},
  };
  std::mt19937 random(20240611);
  auto below = [&](int n) { return static_cast<uint8_t>(random() % static_cast<unsigned>(n)); };
  std::uniform_real_distribution<double> share(0.0, 1.0);
  int compared = 0;
  for (const Mix& mix : mixes) {
    for (int world = 0; world < 3; ++world) {
      BuildWorld();
      for (int column = 1; column <= world::kColumns; ++column) {
        for (int row = 1; row <= world::kRows; ++row) {
          double draw = share(random);
          if ((draw -= mix.walls) < 0) {
            world::MapCell(column, row) = world::kWall;
          } else if ((draw -= mix.food) < 0) {
            world::MapCell(column, row) = world::kFood;
          } else if ((draw -= mix.corpses) < 0) {
            world::MapCell(column, row) = world::kCorpse;
          } else if ((draw -= mix.ants) < 0) {
            Ant& ant = PlaceAnt(column, row, static_cast<uint8_t>(1 + below(2)), below(5));
            ant.age = static_cast<uint8_t>(1 + below(45));
            ant.energy = static_cast<uint8_t>(1 + below(60));
          }
        }
      }
      if (mix.border) AddWallBorder();
      for (Ant* ant : PopulationList()) {
        if (world::MapCell(ant->x, ant->y) != world::kAnt) continue;  // under the border
        ant->fear = below(201);
        ant->targetDistance = below(8);
        ant->will = below(60);
        ant->marks[below(9)] = below(4);
        Outcome before = OutcomeOf(*ant);
        ant->Perceive();
        Outcome fast = OutcomeOf(*ant);
        Restore(*ant, before);
        PerceiveCellByCell(*ant);
        ASSERT_EQ(fast, OutcomeOf(*ant)) << "ant at (" << int{ant->x} << ", " << int{ant->y} << ")";
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace ants
