/*
 * Checks an ant's action through a whole Ant::AntAct, and the candidate lists of birth, wandering
 * and flight on their own. The tests put ants on a TestWorld and write by hand the marks, target,
 * fear and will that a perception would otherwise set. Expected energies start from the 30 of a
 * placed ant unless SetEnergy is called, less an upkeep of 1. Where a choice matters, a test
 * scripts the draw or leaves so few cells that just one can be drawn, so the order of a list is
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ants/candidates.h"
#include "ants/population.h"
#include "tests/support/test_world.h"

namespace ants {
namespace {

using Cell = std::pair<int, int>;

// The bytes are promoted to int before the subtraction, so a cell to the left or above comes out
// negative instead of wrapping. The list's order is kept, as draws go by position.
std::vector<Cell> Offsets(const CandidateList& list, const Ant& ant) {
  std::vector<Cell> offsets;
  for (uint8_t i = 0; i < list.n; ++i)
    offsets.push_back({list.column[i] - ant.x, list.row[i] - ant.y});
  return offsets;
}

void SetMark(Ant& ant, int dx, int dy, uint8_t value) {
  ant.marks[MarkIndex(dx, dy)] = value;
}

TEST(DrawCandidate, NeverPicksTheLastOfSeveralEntries) {
  support::ScriptedRandom random(99);
  EXPECT_EQ(DrawCandidate(random, 1), 0);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(DrawCandidate(random, 2), 0);
  std::array<int, 3> seen{};
  for (int i = 0; i < 200; ++i) ++seen[DrawCandidate(random, 3)];
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_EQ(seen[2], 0);
  // The draw is RandomBelow(10 * (n - 1)): 0..9 pick the first entry, 10..19 the second.
  random.Script({9, 10, 149});
  EXPECT_EQ(DrawCandidate(random, 3), 0);
  EXPECT_EQ(DrawCandidate(random, 3), 1);
  // 149 is the greatest draw below 10 * 15, and (149 + 10) / 10 - 1 = 14 leaves index 15 unpicked.
  EXPECT_EQ(DrawCandidate(random, 16), 14);
}

struct LifeCase {
  const char* what;
  uint8_t age;
  uint8_t energy;
  uint8_t expectedEnergy;
};

TEST(AntAct, DiesOfAgeOrHungerAndOtherwisePaysItsUpkeep) {
  const LifeCase cases[] = {
      {"energy 1 dies", 10, 1, 0},
      {"energy 2 lives on with 1", 10, 2, 1},
      {"age becoming 46 dies", 45, 200, 0},
      {"age becoming 45 lives", 44, 200, 199},
  };
  // With will at 0 a survivor goes on to Wander, which returns before charging its cost when the
  // list is empty, so 2 - 1 leaves 1 and 200 - 1 leaves 199.
  for (const LifeCase& c : cases) {
    support::TestWorld w;
    Ant& ant = w.PlaceAnt(40, 25, 1);
    ant.marks.fill(MarkBlocked);  // wandering finds no cell
    ant.SetAge(w.grid(), c.age);
    ant.SetEnergy(w.grid(), c.energy);
    w.Act(ant);
    EXPECT_EQ(ant.energy(), c.expectedEnergy) << c.what;
    EXPECT_EQ(ant.age(), c.age + 1) << c.what;
  }
}

// Upkeep takes 2 to 1 and wandering takes the last 1, yet the move is still made. The ant stays on
// its new cell at energy 0, since it is AntDone, called by the walk, that leaves the corpse.
TEST(AntAct, WanderingWithEnergyTwoEndsDead) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(40, 25, 1);
  ant.SetEnergy(w.grid(), 2);
  w.Act(ant);
  EXPECT_EQ(ant.energy(), 0);
  EXPECT_EQ(w.grid().AntAt(ant.x, ant.y), &ant);
  EXPECT_NE(std::pair(int{ant.x}, int{ant.y}), std::pair(40, 25));
}

TEST(BirthCells, TakeEveryNeighbourNotBlocked) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(40, 25, 1, 2);
  // This is the order of kNeighbourOrder, not of MarkIndex: the row below comes before the two
  // sides. Another order would turn the same draws into other births.
  std::vector<Cell> all = {{-1, -1}, {0, -1}, {1, -1}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {-1, 0}};
  EXPECT_EQ(Offsets(BirthCells(ant), ant), all);
  ant.marks.fill(MarkBlocked);
  SetMark(ant, 0, 1, MarkEnemy);
  SetMark(ant, -1, 0, MarkKin);
  EXPECT_EQ(Offsets(BirthCells(ant), ant), (std::vector<Cell>{{0, 1}, {-1, 0}}));
}

// BirthCells lists (0, 1) and then (-1, 0), and a draw among two gives the first, so the cell
// needs no script. The energy is 20 - 1 - 2 = 17.
TEST(AntAct, BirthWithTwoCellsUsesTheFirstOnFoodAndPaysTwo) {
  support::TestWorld w;
  w.Set(40, 26, world::kFood);
  Ant& mother = w.PlaceAnt(40, 25, 2, 2);
  mother.marks.fill(MarkBlocked);
  SetMark(mother, 0, 1, MarkNone);
  SetMark(mother, -1, 0, MarkEnemy);
  mother.SetEnergy(w.grid(), 20);
  w.Act(mother);
  EXPECT_EQ(mother.female(), 1);
  EXPECT_EQ(mother.energy(), 17);
  std::vector<Ant*> list = w.PopulationList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->x, 40);
  EXPECT_EQ(list[0]->y, 26);
  EXPECT_EQ(list[0]->species, 2);
  EXPECT_EQ(w.Code(40, 26), 'm');
}

// GiveBirth sets female back to 1 and charges the cost before it looks at the list, so without a
// cell the pregnancy ends with no newborn. Here 3 - 1 = 2, which the cost of 2 takes to 0.
TEST(AntAct, BirthWithNoCellStillCostsAndAMotherWithThreeEnergyDies) {
  support::TestWorld w;
  Ant& mother = w.PlaceAnt(40, 25, 1, 2);
  mother.marks.fill(MarkBlocked);
  mother.SetEnergy(w.grid(), 3);
  w.Act(mother);
  EXPECT_EQ(mother.female(), 1);
  EXPECT_EQ(mother.energy(), 0);
  EXPECT_EQ(w.PopulationList().size(), 1u);
}

// 69 is the greatest draw for eight entries, and (69 + 10) / 10 - 1 = 6 is the seventh, so (-1, 0)
// stays out of reach.
TEST(AntAct, BirthWithEightCellsDrawsAmongTheFirstSeven) {
  support::TestWorld w;
  Ant& mother = w.PlaceAnt(40, 25, 1, 2);
  w.random.Script({69, 5});  // the cell draw (entry 7 of 8), then the sex
  w.Act(mother);
  EXPECT_EQ(mother.female(), 1);
  ASSERT_EQ(w.PopulationList().size(), 2u);
  EXPECT_EQ(w.PopulationList()[0]->x, 41);  // entry 7 is (+1, 0)
  EXPECT_EQ(w.PopulationList()[0]->y, 25);
  EXPECT_EQ(w.PopulationList()[0]->female(), 0);
}

// Live tests for female 2 before it counts down, so an ant going from 3 to 2 still moves now and
// can give birth at a later action. The move costs 1 on top of the upkeep: 30 - 1 - 1 = 28.
TEST(AntAct, PregnancyCountsDownAndTheAntStillActs) {
  for (auto [before, after] : {std::pair{4, 3}, {3, 2}}) {
    support::TestWorld w;
    Ant& ant = w.PlaceAnt(40, 25, 1, static_cast<uint8_t>(before));
    ant.marks.fill(MarkBlocked);
    SetMark(ant, 0, -1, MarkNone);
    w.Act(ant);
    EXPECT_EQ(ant.female(), after);
    EXPECT_EQ(ant.y, 24);
    EXPECT_EQ(ant.energy(), 28);
  }
}

TEST(WanderCells, TakeOnlyUnmarkedNeighbours) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(40, 25, 1);
  SetMark(ant, -1, -1, MarkEnemy);
  SetMark(ant, 0, -1, MarkKin);
  SetMark(ant, 1, -1, MarkBlocked);
  EXPECT_EQ(Offsets(WanderCells(ant), ant),
            (std::vector<Cell>{{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {-1, 0}}));
}

TEST(AntAct, WanderingOntoFoodWithOneCandidateAndFearDoesNotFlee) {
  support::TestWorld w;
  w.Set(39, 25, world::kFood);
  Ant& ant = w.PlaceAnt(40, 25, 1);
  ant.marks.fill(MarkBlocked);
  SetMark(ant, -1, 0, MarkNone);
  // High enough to flee, but Live looks at will first, and a will of 0 means wandering whatever
  // the fear.
  ant.fear = 150;
  w.Act(ant);
  EXPECT_EQ(ant.x, 39);
  EXPECT_EQ(ant.energy(), 28);
  EXPECT_EQ(w.Code(39, 25), 'm');
  EXPECT_EQ(w.Code(40, 25), '.');
  EXPECT_EQ(w.grid().AntAt(39, 25), &ant);
  EXPECT_EQ(w.ShownAt(40, 25), (support::Shown{'.', 0}));
}

// The cells form the ring at distance 2, grouped by the neighbour that leads to them, in the order
// of kNeighbourOrder. The upper left one brings three, the one above only (1, -2) and (0, -2), as
// (-1, -2) is listed already: 3 + 2 + 2 + 3 + 2 + 2 + 1 + 1 = 16.
TEST(FlightCells, EveryDirectionOpenListsSixteenCellsInOrder) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(40, 25, 1);
  std::vector<Cell> expected = {{-2, -2}, {-2, -1}, {-1, -2}, {1, -2}, {0, -2}, {2, -2},
                                {2, -1},  {-2, 2},  {-2, 1},  {-1, 2}, {1, 2},  {0, 2},
                                {2, 2},   {2, 1},   {2, 0},   {-2, 0}};
  EXPECT_EQ(Offsets(FlightCells(w.grid(), ant), ant), expected);
  ant.marks.fill(MarkKin);
  EXPECT_EQ(Offsets(FlightCells(w.grid(), ant), ant), expected);
}

// A cell that two neighbours lead to is listed under the first of them that is open. With the
// diagonals closed, (1, -2) and (-1, -2) both fall to direction 2, and (2, -1) and (2, 1) to
// direction 7.
TEST(FlightCells, ClosedDirectionsHandTheirSharedCellsOn) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(40, 25, 1);
  ant.marks.fill(MarkBlocked);
  SetMark(ant, 0, -1, MarkNone);  // direction 2, with 1 and 3 closed
  SetMark(ant, 1, 0, MarkKin);    // direction 7, with 3 and 6 closed
  EXPECT_EQ(Offsets(FlightCells(w.grid(), ant), ant),
            (std::vector<Cell>{{1, -2}, {0, -2}, {-1, -2}, {2, -1}, {2, 0}, {2, 1}}));
}

// Each neighbour alone left with a value: its direction opens for no mark and for kin only, and
// the ant's own centre entry opens nothing.
TEST(FlightCells, OnlyNoMarkAndKinLeaveADirectionOpen) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(40, 25, 1);
  for (int value : {0, 1, 2, 3, 4, 12, 255}) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        ant.marks.fill(MarkBlocked);
        SetMark(ant, dx, dy, static_cast<uint8_t>(value));
        bool open = (dx != 0 || dy != 0) && (value == MarkNone || value == MarkKin);
        EXPECT_EQ(FlightCells(w.grid(), ant).n > 0, open)
            << "mark " << value << " at " << dx << ":" << dy;
      }
    }
  }
}

TEST(FlightCells, ASharedWallIsExaminedOnceAndAntsAreSkipped) {
  support::TestWorld w;
  w.Set(39, 23, world::kWall);    // (-1, -2), under direction 1
  w.PlaceAnt(38, 25, 2);          // (-2, 0)
  w.Set(42, 23, world::kCorpse);  // (+2, -2) is listed
  Ant& ant = w.PlaceAnt(40, 25, 1);
  std::vector<Cell> offsets = Offsets(FlightCells(w.grid(), ant), ant);
  // Sixteen less the wall and the other ant. Directions 1 and 2 are both open and share the wall's
  // cell, which must not come back under the second.
  EXPECT_EQ(offsets.size(), 14u);
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), Cell{-1, -2}), 0);
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), Cell{-2, 0}), 0);
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), Cell{2, -2}), 1);
}

// A wall on each cell at distance 2 takes that cell alone off the list, with walls past the ring
// on the same row; walls beside the ring, on its rows or next to them, take nothing off.
TEST(FlightCells, EachCellAtDistanceTwoIsTestedAloneAndNoOther) {
  support::TestWorld open;
  Ant& alone = open.PlaceAnt(40, 25, 1);
  const std::vector<Cell> every = Offsets(FlightCells(open.grid(), alone), alone);
  ASSERT_EQ(every.size(), 16u);
  for (Cell wall : every) {
    support::TestWorld w;
    w.Set(40 + wall.first, 25 + wall.second, world::kWall);
    for (int dx = 3; dx <= 5; ++dx) w.Set(40 + dx, 25 + wall.second, world::kWall);
    Ant& ant = w.PlaceAnt(40, 25, 1);
    std::vector<Cell> expected = every;
    std::erase(expected, wall);
    EXPECT_EQ(Offsets(FlightCells(w.grid(), ant), ant), expected)
        << wall.first << ":" << wall.second;
  }
  // The walls at (-1, 0) and (1, 1) touch the ant, but its marks still say none, and the list
  // judges a neighbour by its mark, not by the grid.
  for (Cell beside : {Cell{3, -2}, Cell{5, 2}, Cell{-3, 0}, Cell{-1, 0}, Cell{1, 1}, Cell{0, -3}}) {
    support::TestWorld w;
    w.Set(40 + beside.first, 25 + beside.second, world::kWall);
    Ant& ant = w.PlaceAnt(40, 25, 1);
    EXPECT_EQ(Offsets(FlightCells(w.grid(), ant), ant), every)
        << beside.first << ":" << beside.second;
  }
}

// An ant at (40, 25) whose perception chose the target (column, row) at `distance`.
Ant& PlaceAntWithTarget(support::TestWorld& w, int column, int row, uint8_t distance,
                        uint8_t will) {
  Ant& ant = w.PlaceAnt(40, 25, 1);
  ant.will = will;
  ant.targetX = static_cast<uint8_t>(column);
  ant.targetY = static_cast<uint8_t>(row);
  ant.targetDistance = distance;
  return ant;
}

TEST(AntAct, FlightNeedsATargetAndStaysWhenEverythingIsClosed) {
  support::TestWorld w;
  Ant& ant = PlaceAntWithTarget(w, 45, 25, 5, 10);
  ant.fear = 101;
  // Odd indices are enemies and even ones blocked, the centre at 8 included. Both kinds close a
  // direction, so the ant pays its upkeep alone.
  for (int i = 0; i < 9; ++i)
    ant.marks[static_cast<std::size_t>(i)] = i % 2 ? MarkEnemy : MarkBlocked;
  w.Act(ant);
  EXPECT_EQ(std::pair(int{ant.x}, int{ant.y}), std::pair(40, 25));
  EXPECT_EQ(ant.energy(), 29);
}

TEST(AntAct, FlightStepsTowardTheDrawnCellAtFearsUrgency) {
  support::TestWorld w;
  Ant& ant = PlaceAntWithTarget(w, 45, 25, 5, 10);
  ant.fear = 101;
  ant.SetAge(w.grid(), 19);
  w.random.Script({0});  // the first cell, (-2, -2)
  w.Act(ant);
  // Two steps (distance 5, energy 29, age 20, urgency 101), each costing 2.
  EXPECT_EQ(std::pair(int{ant.x}, int{ant.y}), std::pair(38, 23));
  EXPECT_EQ(ant.energy(), 25);
}

// The draw counts only the cells that may be entered, in the order of FlightCells; two steps
// reach the drawn cell.
TEST(AntAct, FlightTakesTheDrawnCellOfThoseThatMayBeEntered) {
  // A draw, the offsets walled off and the offset where the ant must end. For 25 with (-2, -1) and
  // (-1, -2) walled, (25 + 10) / 10 - 1 = 2, and the third cell left is (0, -2).
  struct Case {
    uint16_t draw;
    std::vector<Cell> walls;
    Cell taken;
  };
  const Case cases[] = {
      {10, {{-2, -1}}, {-1, -2}}, {25, {{-2, -1}, {-1, -2}}, {0, -2}},
      {149, {}, {2, 0}},          {60, {}, {2, -1}},
      {70, {}, {-2, 2}},          {80, {}, {-2, 1}},
      {139, {{2, 1}}, {2, 0}},  // the last cell is never drawn
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    for (Cell wall : c.walls) w.Set(40 + wall.first, 25 + wall.second, world::kWall);
    Ant& ant = PlaceAntWithTarget(w, 45, 25, 5, 10);
    ant.fear = 101;
    ant.SetAge(w.grid(), 19);
    w.random.Script({c.draw});
    w.Act(ant);
    EXPECT_TRUE(w.random.ScriptUsedUp());
    EXPECT_EQ(Cell(ant.x - 40, ant.y - 25), c.taken) << "draw " << c.draw;
  }
}

// At distance 1 the ant acts on the code of the target's cell; above 1 it steps toward it,
// whatever the cell holds. The meal adds 15.
TEST(AntAct, GoesForItsTargetByItsDistanceAndCode) {
  support::TestWorld w;
  w.Set(41, 25, world::kFood);
  Ant& eater = PlaceAntWithTarget(w, 41, 25, 1, 5);
  w.Act(eater);
  EXPECT_EQ(eater.energy(), 30 - 1 + 15);
  EXPECT_EQ(w.Code(41, 25), '.');

  support::TestWorld far;
  far.Set(42, 25, world::kFood);
  Ant& walker = PlaceAntWithTarget(far, 42, 25, 2, 5);
  far.Act(walker);
  EXPECT_EQ(walker.x, 41);
  EXPECT_EQ(far.Code(42, 25), 'j');
}

// Columns and rows start at 1, so from (1, 1) each step of -1 leaves the grid. The marks are all
// none, so the edge alone shortens the lists; in flight it also takes (-1, 2) and (2, -1) off.
TEST(AntAct, OffTheGridCellsAreNeverCandidates) {
  support::TestWorld w;
  Ant& ant = w.PlaceAnt(1, 1, 1);
  EXPECT_EQ(Offsets(WanderCells(ant), ant), (std::vector<Cell>{{0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(Offsets(BirthCells(ant), ant), (std::vector<Cell>{{0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(Offsets(FlightCells(w.grid(), ant), ant),
            (std::vector<Cell>{{1, 2}, {0, 2}, {2, 2}, {2, 1}, {2, 0}}));
}

}  // namespace
}  // namespace ants
