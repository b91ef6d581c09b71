#include "ants/flight.h"

#include <gtest/gtest.h>

#include <random>

#include "ants/population.h"
#include "tests/support/test_world.h"

namespace ants {
namespace {

using Cell = std::pair<int, int>;

// What a cell of the square around an ant holds in a random world; an ant or a wall blocks it.
enum class Content { kFree, kFood, kWall, kAnt };

// The square around (column, row) filled at random, cells off the grid left alone, and the ant
// placed in its middle.
Ant& FillSquare(support::TestWorld& w, std::mt19937& random, int column, int row,
                bool foodOnFreeCells) {
  for (std::size_t bit = 0; bit < kSquareBits; ++bit) {
    Offset offset = SquareBitOffset(bit);
    int cellColumn = column + offset.dx;
    int cellRow = row + offset.dy;
    if (cellColumn < 1 || cellColumn > world::kColumns || cellRow < 1 || cellRow > world::kRows)
      continue;
    if (w.Code(cellColumn, cellRow) != world::kEmpty) continue;  // a cell of two flight bits
    auto content = static_cast<Content>(random() % 4);
    if (content == Content::kWall && random() % 4 != 0) content = Content::kAnt;
    switch (content) {
      case Content::kWall:
        w.Set(cellColumn, cellRow, world::kWall);
        break;
      case Content::kAnt:
        w.PlaceAnt(cellColumn, cellRow, 2);
        break;
      default:
        if (foodOnFreeCells || content == Content::kFood) w.Set(cellColumn, cellRow, world::kFood);
        break;
    }
  }
  return w.PlaceAnt(column, row, 1);
}

TEST(BlockedSquare, EachBitIsWhetherTheGridBlocksItsCell) {
  std::mt19937 random(7);
  const Cell positions[] = {{40, 25}, {1, 1}, {2, 2}, {79, 49}, {78, 1}, {1, 30}, {40, 49}};
  for (Cell position : positions) {
    for (int world = 0; world < 40; ++world) {
      support::TestWorld w;
      Ant& ant = FillSquare(w, random, position.first, position.second, false);
      uint32_t blocked = BlockedSquare(w.grid(), ant);
      for (std::size_t bit = 0; bit < kSquareBits; ++bit) {
        Offset offset = SquareBitOffset(bit);
        EXPECT_EQ((blocked >> bit & 1) != 0, w.grid().Blocked(ant.x + offset.dx, ant.y + offset.dy))
            << "bit " << bit << " at " << position.first << ", " << position.second;
      }
    }
  }
}

// Food lies on every cell that may be entered, so that the cell a first of two steps passes
// through shows by the food it loses.
TEST(PathOfFlight, TakesTheStepsOfStepTowardTowardEachCell) {
  std::mt19937 random(11);
  for (int world = 0; world < 160; ++world) {
    const std::mt19937::result_type seed = random();
    for (bool twoSteps : {false, true}) {
      for (std::size_t goal = 0; goal < kFlightBits; ++goal) {
        std::mt19937 same(seed);
        support::TestWorld w;
        Ant& ant = FillSquare(w, same, 40, 25, true);
        ant.targetDistance = twoSteps ? 5 : 1;
        ant.SetAge(w.grid(), 20);
        FlightPath path = PathOfFlight(BlockedSquare(w.grid(), ant), goal, twoSteps);
        Offset to = SquareBitOffset(goal);
        ant.StepToward(w.grid(), static_cast<uint8_t>(40 + to.dx), static_cast<uint8_t>(25 + to.dy),
                       101);
        Cell reached{0, 0};
        if (path.steps > 0) {
          Offset last = SquareBitOffset(path.steps == 1 ? path.first : path.second);
          reached = {last.dx, last.dy};
        }
        EXPECT_EQ(Cell(ant.x - 40, ant.y - 25), reached) << "goal " << goal << " world " << world;
        EXPECT_EQ(ant.energy(), 30 - path.steps * (twoSteps ? 2 : 1));
        if (path.steps == 2) {
          Offset passed = SquareBitOffset(path.first);
          EXPECT_EQ(w.Code(40 + passed.dx, 25 + passed.dy), world::kEmpty);
        }
      }
    }
  }
}

}  // namespace
}  // namespace ants
