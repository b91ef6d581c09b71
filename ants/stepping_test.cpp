/*
 * Checks single calls of StepToward on small hand-made worlds: which cell is preferred, which is
 * tried when that one is blocked, when a call makes two steps and what the steps cost. The step is
 * called directly and not through a whole action, so upkeep and ageing stay out and each energy
 * number is the cost of stepping alone. The target distance is set by hand, since it decides on a
 * second step apart from the goal that is passed in.
 */
#include <gtest/gtest.h>

#include "ants/population.h"
#include "tests/support/test_world.h"

namespace ants {
namespace {

using Cell = std::pair<int, int>;

// An ant at (10, 10) that takes one step: targetDistance 1 rules out a second.
Ant& StepOnce(support::TestWorld& w, int goalColumn, int goalRow) {
  Ant& ant = w.PlaceAnt(10, 10, 1);
  ant.targetDistance = 1;
  ant.StepToward(w.grid(), static_cast<uint8_t>(goalColumn), static_cast<uint8_t>(goalRow), 50);
  return ant;
}

// Widens the 8-bit coordinates to int, so that they compare with the cells of the tables and print
// as numbers.
Cell Position(const Ant& ant) {
  return {ant.x, ant.y};
}

TEST(StepToward, PrefersStraightUntilTheRatioFallsBelowTwo) {
  struct Case {
    Cell goal;
    Cell preferred;
    Cell alternative;
  };
  // The longer difference is weighed against the shorter. The goal (12, 11) is 2 by 1 away, a
  // ratio of exactly 2, and still goes straight; (12, 13) is 2 by 3, a ratio of 1.5, and goes
  // diagonally, with the straight step along the longer side as its alternative. For (17, 13) and
  // (17, 14) the ratios are 7 to 3 and 7 to 4, on either side of 2.
  const Case cases[] = {
      {{13, 11}, {1, 0}, {1, 1}},
      {{12, 11}, {1, 0}, {1, 1}},
      {{12, 13}, {1, 1}, {0, 1}},
      {{11, 12}, {0, 1}, {1, 1}},
      {{7, 7}, {-1, -1}, {-1, 0}},
      {{10, 7}, {0, -1}, {1, -1}},
      {{6, 10}, {-1, 0}, {-1, 1}},
      // At the vision radius and beyond it, as a goal off the ant's sight may lie.
      {{17, 13}, {1, 0}, {1, 1}},
      {{17, 14}, {1, 1}, {1, 0}},
      {{30, 14}, {1, 0}, {1, 1}},
      {{2, 2}, {-1, -1}, {-1, 0}},
      {{14, 30}, {0, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    {
      support::TestWorld w;
      Ant& free = StepOnce(w, c.goal.first, c.goal.second);
      EXPECT_EQ(Position(free), Cell(10 + c.preferred.first, 10 + c.preferred.second));
      // One step costs 1 of the 30 an ant is placed with.
      EXPECT_EQ(free.energy(), 29);
    }
    {
      support::TestWorld w;
      w.Set(10 + c.preferred.first, 10 + c.preferred.second, world::kWall);
      Ant& aside = StepOnce(w, c.goal.first, c.goal.second);
      EXPECT_EQ(Position(aside), Cell(10 + c.alternative.first, 10 + c.alternative.second));
    }
    support::TestWorld w;
    w.Set(10 + c.preferred.first, 10 + c.preferred.second, world::kWall);
    // An ant blocks a cell just as a wall does, so with both choices taken the ant stays and pays
    // nothing.
    w.PlaceAnt(10 + c.alternative.first, 10 + c.alternative.second, 2);
    Ant& stuck = StepOnce(w, c.goal.first, c.goal.second);
    EXPECT_EQ(Position(stuck), Cell(10, 10));
    EXPECT_EQ(stuck.energy(), 30);
  }
}

struct StepCountCase {
  const char* what;
  uint8_t targetDistance;
  uint8_t energy;
  uint8_t age;
  uint8_t urgency;
  Cell end;
  uint8_t energyAfter;
};

TEST(StepToward, TakesTwoStepsOnlyWhenAllFourTestsPass) {
  // After the first case, which passes all four tests, the others mostly miss one of them by the
  // smallest amount. Age passes when it is less than 10 away from 20, so 11 and 29 pass while 10
  // and 30 fail. When two steps are made each costs 2, hence 11 - 4 = 7, against 11 - 1 = 10 for a
  // single one.
  const StepCountCase cases[] = {
      {"all four pass", 3, 11, 11, 25, {12, 10}, 7},
      {"target distance 2", 2, 11, 11, 25, {11, 10}, 10},
      {"energy 10", 3, 10, 11, 25, {11, 10}, 9},
      {"age 10", 3, 11, 10, 25, {11, 10}, 10},
      {"age 30", 3, 11, 30, 25, {11, 10}, 10},
      {"age 29", 3, 11, 29, 25, {12, 10}, 7},
      {"urgency 24", 3, 11, 11, 24, {11, 10}, 10},
      {"energy 1, one step, dead", 1, 1, 5, 50, {11, 10}, 0},
  };
  for (const StepCountCase& c : cases) {
    support::TestWorld w;
    Ant& ant = w.PlaceAnt(10, 10, 1);
    ant.targetDistance = c.targetDistance;
    ant.SetEnergy(w.grid(), c.energy);
    ant.SetAge(w.grid(), c.age);
    // The goal lies far off along the row, so the column reached, 11 or 12, counts the steps.
    ant.StepToward(w.grid(), 20, 10, c.urgency);
    EXPECT_EQ(Position(ant), c.end) << c.what;
    EXPECT_EQ(ant.energy(), c.energyAfter) << c.what;
  }
}

TEST(StepToward, TwoStepsAreEachRecomputedFromTheNewCell) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(10, 10, 1);
  ant.targetDistance = 5;
  ant.SetAge(w.grid(), 20);
  ant.StepToward(w.grid(), 12, 13, 50);  // (+1, +1) to (11, 11), then (+1, +2): along the column
  // Repeating the first step without a new choice would have ended on (12, 12). The energy is 30
  // less two steps of 2.
  EXPECT_EQ(Position(ant), Cell(11, 12));
  EXPECT_EQ(ant.energy(), 26);
}

TEST(StepToward, ABlockedFirstOfTwoStepsLeavesTheAntWhereItIs) {
  support::TestWorld w;
  // These walls fill both choices for a goal straight along the row, the cell ahead and the
  // diagonal below it. With the first step refused, the second is not tried and nothing is paid.
  w.Set(11, 10, world::kWall);
  w.Set(11, 11, world::kWall);
  Ant& ant = w.PlaceAnt(10, 10, 1);
  ant.targetDistance = 5;
  ant.SetAge(w.grid(), 20);
  ant.StepToward(w.grid(), 20, 10, 50);
  EXPECT_EQ(Position(ant), Cell(10, 10));
  EXPECT_EQ(ant.energy(), 30);
}

TEST(StepToward, CrossingFoodLosesItAndRedrawsBothCells) {
  support::TestWorld w;
  w.Set(11, 10, world::kFood);
  Ant& ant = w.PlaceAnt(10, 10, 2);
  ant.targetDistance = 1;
  ant.StepToward(w.grid(), 20, 10, 10);
  EXPECT_EQ(w.Code(11, 10), 'm');
  EXPECT_EQ(w.grid().AntAt(11, 10), &ant);
  EXPECT_EQ(w.grid().AntAt(10, 10), nullptr);
  EXPECT_EQ(w.ShownAt(11, 10), (support::Shown{'m', 2}));
  ant.StepToward(w.grid(), 20, 10, 10);
  // The cell is empty once the ant moves on: the food it stepped over is gone, not put back.
  EXPECT_EQ(w.Code(11, 10), '.');
  EXPECT_EQ(w.ShownAt(11, 10), (support::Shown{'.', 0}));
}

// A zero difference counts as positive, so the alternative of a straight step along the last
// row or column points off the grid; on a map without the wall border it counts as blocked.
TEST(StepToward, TreatsCellsOffTheGridAsBlocked) {
  support::TestWorld w;
  // The wall takes the preferred cell, which leaves (11, 50), one row below the last.
  w.Set(11, 49, world::kWall);
  Ant& bottom = w.PlaceAnt(10, 49, 1);
  bottom.targetDistance = 1;
  bottom.StepToward(w.grid(), 15, 49, 50);
  EXPECT_EQ(Position(bottom), Cell(10, 49));

  // The same at the right edge: with (79, 9) walled the alternative is (80, 9), past the last
  // column.
  w.Set(79, 9, world::kWall);
  Ant& right = w.PlaceAnt(79, 10, 1);
  right.targetDistance = 1;
  right.StepToward(w.grid(), 79, 5, 50);
  EXPECT_EQ(Position(right), Cell(79, 10));
  EXPECT_EQ(right.energy(), 30);
}

}  // namespace
}  // namespace ants
