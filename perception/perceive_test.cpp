/*
 * Builds small worlds by hand, lets one ant perceive, and checks the target, will, fear and marks
 * it is left with. These worlds go through the fast path and then through ApplyPerception, so a
 * wrong score and a field not copied both show. Neighbours, walls and food must be in place before
 * the call, since a perception reads the grid as it stands. The fear given to an ant is its fear
 * before the decay of 15. The last test applies nothing: on random worlds it compares the
 * perceptions returned by the fast path and by the cell-by-cell rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "perception/perception.h"
#include "tests/support/random_map.h"
#include "tests/support/test_world.h"
#include "world/vision.h"

namespace ants {
namespace {

// The perception of the ant, applied to it as a turn applies it.
void Perceive(support::TestWorld& w, Ant& ant) {
  perception::ApplyPerception(perception::Perceive(w.grid(), ant), ant);
}

// Age and energy are set through the grid rather than on the ant alone, because the grid keeps per
// cell what others see of an ant. The reference returned points into the world w; the tests place
// the perceiving ant last, so no placement follows while it is in use.
Ant& PlaceAntWith(support::TestWorld& w, int column, int row, uint8_t species, uint8_t female,
                  uint8_t age, uint8_t energy) {
  Ant& ant = w.PlaceAnt(column, row, species, female);
  ant.SetAge(w.grid(), age);
  ant.SetEnergy(w.grid(), energy);
  return ant;
}

uint8_t Mark(const Ant& ant, int dx, int dy) {
  return ant.marks[MarkIndex(dx, dy)];
}

// Fear decays from 40 to 25. The enemy at ring 1 has raw 5 + 28 - 10 = 23, giving fear 48 and net
// 22. The food nets 35 - 21 - 2 = 12, and the corpse nets 10 and lifts fear to 58. The female has
// raw 35 - 1 + 4 = 38, less ring 3, so 35 wins. The seer's age 24 costs nothing, as 4 / 5 rounds
// down to 0.
TEST(Perceive, WorkedExampleEndsWithTheFemaleAsTarget) {
  support::TestWorld w;
  PlaceAntWith(w, 40, 26, 2, 0, 30, 50);
  PlaceAntWith(w, 43, 22, 1, 1, 19, 44);
  w.Set(41, 25, world::kWall);
  w.Set(38, 24, world::kFood);
  w.Set(36, 27, world::kCorpse);
  Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 24, 21);
  ant.fear = 40;

  Perceive(w, ant);

  EXPECT_EQ(ant.targetX, 43);
  EXPECT_EQ(ant.targetY, 22);
  EXPECT_EQ(ant.will, 35);
  EXPECT_EQ(ant.targetDistance, 3);
  EXPECT_EQ(ant.fear, 58);
  std::array<uint8_t, 9> marks{};
  marks[MarkIndex(-1, 1)] = MarkEnemy;
  // The enemy's own cell was first marked with its two neighbours as a direction toward an enemy,
  // then overwritten because an ant stands there.
  marks[MarkIndex(0, 1)] = MarkBlocked;
  marks[MarkIndex(1, 1)] = MarkEnemy;
  marks[MarkIndex(1, 0)] = MarkBlocked;
  EXPECT_EQ(ant.marks, marks);
}

// With nothing in sight no score beats 0, so target, will and marks keep the defaults of a new
// perception. The distance alone of these is copied from the ant beforehand.
TEST(Perceive, ResetsTheTurnsTargetButKeepsTheLastDistance) {
  support::TestWorld w;
  Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 30);
  ant.targetX = 9;
  ant.targetY = 9;
  ant.will = 9;
  ant.targetDistance = 5;
  ant.marks.fill(MarkKin);
  Perceive(w, ant);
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

// The net score is 35 - energy, less the ring, less a fifth of the age's distance from 20 rounded
// down. At age 40 that is 5 - 1 - 4 = 0, which does not exceed the initial will of 0 and so sets
// no target.
TEST(Evaluation, FoodScoresShrinkWithHungerRingAndAge) {
  const FoodCase cases[] = {
      {"raw 5 at ring 1, age 20", 20, 30, 1, 4},
      {"raw 5 at ring 1, age 40", 40, 30, 1, 0},
      {"raw 4 at ring 4, age 20", 20, 31, 4, 0},
      {"sated ant ignores food", 20, 35, 1, 0},
      {"hungry ant at ring 2, age 1", 1, 10, 2, 35 - 10 - 2 - 3},
  };
  for (const FoodCase& c : cases) {
    support::TestWorld w;
    w.Set(40 + c.dx, 25, world::kFood);
    Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, c.age, c.energy);
    Perceive(w, ant);
    EXPECT_EQ(ant.will, c.expectedWill) << c.what;
  }
}

// Energy 100 would make 35 - energy negative; the score stops at 0 instead, while the 10 of fear
// is added whatever the score.
TEST(Evaluation, CorpseRaisesFearEvenWhenNotWorthEating) {
  support::TestWorld w;
  w.Set(42, 25, world::kCorpse);
  Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 100);
  ant.fear = 20;
  Perceive(w, ant);
  EXPECT_EQ(ant.will, 0);
  EXPECT_EQ(ant.fear, 5 + 10);
}

// A later cell replaces the target only with a strictly higher score, so the order of the ring
// scan decides ties. In the last case the scores differ too: 25 - 1 = 24 at ring 1 against 25 - 2
// = 23 at ring 2.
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
    support::TestWorld w;
    w.Set(40 + c.first.first, 25 + c.first.second, world::kFood);
    w.Set(40 + c.second.first, 25 + c.second.second, world::kFood);
    Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 10);
    Perceive(w, ant);
    EXPECT_EQ(ant.targetX, 40 + c.first.first);
    EXPECT_EQ(ant.targetY, 25 + c.first.second);
  }
}

struct KinCase {
  const char* what;
  uint8_t seerFemale;
  // Set before the decay: 44 is perceived as 29, just under the limit of 30 for marking toward
  // kin, and 45 as 30.
  uint8_t seerFear;
  int dx;
  int dy;
  uint8_t otherFemale;
  uint8_t otherEnergy;
  std::array<uint8_t, 9> marks;  // expected, by MarkIndex
  uint8_t will;
};

// Directions left out of the list stay 0, so a comparison with the result also catches marks that
// should not be there.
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
    support::TestWorld w;
    PlaceAntWith(w, 40 + c.dx, 25 + c.dy, 1, c.otherFemale, 20, c.otherEnergy);
    Ant& ant = PlaceAntWith(w, 40, 25, 1, c.seerFemale, 20, 30);
    ant.fear = c.seerFear;
    Perceive(w, ant);
    EXPECT_EQ(ant.marks, c.marks) << c.what;
    EXPECT_EQ(ant.will, c.will) << c.what;
  }
}

TEST(Evaluation, EnemyMarksWinOverKinMarksWhicheverComesFirst) {
  support::TestWorld w;
  PlaceAntWith(w, 42, 25, 2, 0, 20, 30);  // ring 2, right column: after the top row
  PlaceAntWith(w, 42, 23, 1, 0, 20, 30);  // ring 2, top row: seen first, marks 3 toward
  Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 30);
  Perceive(w, ant);
  EXPECT_EQ(Mark(ant, 1, -1), MarkEnemy);
  EXPECT_EQ(Mark(ant, 1, 0), MarkEnemy);
  EXPECT_EQ(Mark(ant, 1, 1), MarkEnemy);

  support::TestWorld w2;
  // Raw is 0 + 28 - 25 = 3. An enemy of age 20 and energy 30 would raise fear by 31, and from 30
  // on a male no longer marks toward kin, so the mark at (1, 1) would be missing.
  PlaceAntWith(w2, 42, 23, 2, 0, 45, 5);  // enemy first, raising fear only to 3
  PlaceAntWith(w2, 42, 25, 1, 0, 20, 30);
  Ant& second = PlaceAntWith(w2, 40, 25, 1, 0, 20, 30);
  Perceive(w2, second);
  EXPECT_EQ(second.fear, 3);
  EXPECT_EQ(Mark(second, 1, -1), MarkEnemy);
  EXPECT_EQ(Mark(second, 1, 0), MarkEnemy);
  EXPECT_EQ(Mark(second, 1, 1), MarkKin);
}

// Clamping once at the end would give 185 + 40 = 225 and so 180. The second sum is exactly 200,
// which is not above the limit and stays.
TEST(Evaluation, FearIsClampedAfterEachEvaluation) {
  support::TestWorld w;
  PlaceAntWith(w, 40, 23, 2, 0, 33, 50);  // raw 20, top row
  PlaceAntWith(w, 40, 27, 2, 0, 33, 50);  // raw 20, bottom row
  Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 30);
  ant.fear = 200;
  Perceive(w, ant);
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
  // Sightings straight along a row, column or diagonal mark three neighbours, those between mark
  // two. For (2, 2) the neighbour (1, 0) lies at exactly 45 degrees, 2 * 2 * 2 = 8 against 8 * 1,
  // and counts; for (3, 1) the neighbour (1, -1) gives 8 against 20 and does not. All sightings
  // lie beyond ring 1, so no blocked mark interferes.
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
    support::TestWorld w;
    PlaceAntWith(w, 40 + c.dx, 25 + c.dy, 2, 0, 20, 30);
    Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 30);
    Perceive(w, ant);
    EXPECT_EQ(ant.marks, c.marks) << "(" << c.dx << ", " << c.dy << ")";
  }
}

TEST(Perceive, WallsHideWhatLiesBehindThemButAntsDoNot) {
  support::TestWorld w;
  w.Set(41, 26, world::kWall);  // (+1, +1)
  w.Set(43, 27, world::kWall);  // (+3, +2): in the first wall's shadow, casts none
  w.Set(44, 27, world::kFood);  // (+4, +2): stays visible
  Ant& ant = PlaceAntWith(w, 40, 25, 1, 0, 20, 10);
  Perceive(w, ant);
  EXPECT_EQ(ant.targetX, 44);
  EXPECT_EQ(ant.targetY, 27);

  support::TestWorld w2;
  w2.Set(43, 27, world::kWall);
  w2.Set(44, 27, world::kFood);  // hidden by the wall at (+3, +2) alone
  Ant& alone = PlaceAntWith(w2, 40, 25, 1, 0, 20, 10);
  Perceive(w2, alone);
  // Were the food visible it would score 25 - 4 = 21, so a will of 0 shows that it is hidden.
  EXPECT_EQ(alone.will, 0);

  support::TestWorld w3;
  // An adjacent kin blocks the step to the right but casts no shadow, so the food two cells behind
  // it still scores 25 - 3 = 22.
  PlaceAntWith(w3, 41, 25, 1, 0, 20, 30);
  w3.Set(43, 25, world::kFood);
  Ant& behindAnt = PlaceAntWith(w3, 40, 25, 1, 0, 20, 10);
  Perceive(w3, behindAnt);
  EXPECT_EQ(behindAnt.targetX, 43);
}

struct Mix {
  support::CellMix cells;
  bool border;
};

// Random worlds from sparse to packed, with and without the border, and ants in every state
// any rules allow, each of them perceiving both ways.
TEST(Perceive, AgreesWithEvaluatingEveryVisibleCellOneByOne) {
  const Mix mixes[] = {
      {{0.02, 0.0, 0.02, 0.0}, true},    {{0.1, 0.05, 0.05, 0.02}, true},
      {{0.33, 0.1, 0.1, 0.02}, true},    {{0.2, 0.3, 0.1, 0.05}, false},
      {{0.2, 0.6, 0.05, 0.0}, true},     {{0.6, 0.02, 0.1, 0.1}, false},
      {{0.33, 0.15, 0.15, 0.05}, false},
  };
  // The fixed seed makes every run draw the same numbers, so a failing ant can be met again.
  // Adding or reordering draws changes all the worlds and states after them.
  std::mt19937 random(20240611);
  auto below = [&](int n) { return static_cast<uint8_t>(random() % static_cast<unsigned>(n)); };
  int compared = 0;
  for (const Mix& mix : mixes) {
    for (int layout = 0; layout < 3; ++layout) {
      // The variable hides the namespace of the same name for ordinary use, but a name before ::
      // is looked up among namespaces and types only, so ants::Rules still resolves.
      World ants(support::RandomMap(random, mix.cells, mix.border));
      support::ScriptedRandom draws(static_cast<uint32_t>(random()));
      ants.population.PopulateFromMap(ants.grid, draws, ants::Rules{});
      ants.population.ForEach([&](const Ant& constAnt) {
        // ForEach hands out const ants, so the one to change is fetched from the grid at the same
        // position. All ants are changed in this pass before any perceives in the next, so both
        // ways see the same finished world.
        Ant& ant = *ants.grid.AntAt(constAnt.x, constAnt.y);
        // Half of the ants in the states of the default rules, half in any that other rules
        // allow: long pregnancies, great ages and energies.
        bool anyRules = below(2) == 0;
        ant.SetFemale(ants.grid, anyRules ? below(252) : below(5));
        // The added 1 keeps age and energy from being 0, and the largest results, 255 and 254,
        // still fit in a byte.
        ant.SetAge(ants.grid, static_cast<uint8_t>(1 + (anyRules ? below(255) : below(45))));
        ant.SetEnergy(ants.grid, static_cast<uint8_t>(1 + (anyRules ? below(254) : below(60))));
        ant.fear = below(201);
        ant.targetDistance = below(8);
        // Will and marks are leftovers that must not influence the result, since a perception
        // starts both afresh; the distance above is carried over when nothing is sighted.
        ant.will = below(60);
        ant.marks[below(9)] = below(4);
      });
      ants.population.ForEach([&](const Ant& ant) {
        // Equality covers every field of the perception. A failed assertion returns from this
        // lambda alone, so the remaining ants are still compared.
        ASSERT_EQ(perception::Perceive(ants.grid, ant),
                  perception::PerceiveCellByCell(ants.grid, ant))
            << "ant at (" << int{ant.x} << ", " << int{ant.y} << ")";
        ++compared;
      });
    }
  }
  // Guards against maps so empty that the comparison would pass with little checked: the 7 mixes
  // with 3 layouts each make 21 worlds, which must average over 476 ants.
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace ants
