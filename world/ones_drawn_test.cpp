#include "world/ones_drawn.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "world/map.h"

namespace world {
namespace {

using Bounds = std::array<uint16_t, 3>;

// The byte of three draws as Random::Reduced makes each of them, number by number.
uint8_t ByteAsDrawn(const Bounds& bounds, const uint32_t* numbers) {
  unsigned byte = 0;
  for (unsigned k = 0; k < 3; ++k) {
    byte |= unsigned{(uint64_t{numbers[k]} * bounds[k]) >> 32 == 1} << k;
    for (uint16_t n : bounds) {
      if (static_cast<uint32_t>(numbers[k] * uint32_t{n}) < n) byte |= kMayDrawAgain;
    }
  }
  return static_cast<uint8_t>(byte);
}

// Numbers at either side of where each bound's draws begin and stop giving 1, those whose draw
// may take another number, the ends of the range, and numbers at random.
std::vector<uint32_t> NumbersToTell(const Bounds& bounds) {
  std::vector<uint32_t> numbers = {0, 1, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};
  for (uint16_t n : bounds) {
    OnesDrawn::Ones ones = OnesDrawn::OnesOf(n);
    for (uint32_t edge : {ones.first, ones.first + ones.span}) {
      for (uint32_t near : {edge - 1, edge, edge + 1}) numbers.push_back(near);
    }
    for (uint64_t k = 1; k < 4; ++k) {
      numbers.push_back(static_cast<uint32_t>(((k << 32) + n - 1) / n));
    }
  }
  std::mt19937 source(7);
  while (numbers.size() < TwisterBlocks::kBlock) numbers.push_back(static_cast<uint32_t>(source()));
  return numbers;
}

class OnesDrawnAt : public ::testing::TestWithParam<TwisterBlocks::Width> {};

// Every width tells every stretch of three draws as the draws themselves would come out, for
// bounds of 1 (never 1, and 0 may draw again), 2 (the top half) and up to the widest.
TEST_P(OnesDrawnAt, TellsThreeDrawsAsTheyComeOut) {
  if (GetParam() == TwisterBlocks::Width::kEight &&
      TwisterBlocks::Widest() != TwisterBlocks::Width::kEight) {
    GTEST_SKIP() << "this processor takes no eight numbers at a time";
  }
  for (Bounds bounds : {Bounds{40, 100, 100}, Bounds{1, 2, 3}, Bounds{2, 65535, 7},
                        Bounds{65521, 1, 65535}, Bounds{3, 3, 3}}) {
    std::vector<uint32_t> numbers = NumbersToTell(bounds);
    // Every count from the shortest to a whole block, and from every start, as a map asks.
    for (std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{600}}) {
      std::size_t count = numbers.size() - start;
      std::vector<uint8_t> bytes(count, 0xff);
      OnesDrawn(bounds).Classify(numbers.data() + start, count, bytes.data(), GetParam());
      for (std::size_t i = 0; i + 2 < count; ++i) {
        ASSERT_EQ(bytes[i], ByteAsDrawn(bounds, numbers.data() + start + i))
            << "bounds " << bounds[0] << " " << bounds[1] << " " << bounds[2] << ", number "
            << start + i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, OnesDrawnAt,
                         ::testing::Values(TwisterBlocks::Width::kFour,
                                           TwisterBlocks::Width::kEight),
                         [](const auto& width) {
                           return width.param == TwisterBlocks::Width::kEight ? "Eight" : "Four";
                         });

// The map as it is drawn one cell and one draw at a time.
MapCells MapDrawByDraw(Random& random, const MapOdds& odds) {
  MapCells cells;
  for (auto& column : cells) column.fill(kWall);
  for (int column = 2; column < kColumns; ++column) {
    for (int row = 2; row < kRows; ++row) {
      CellCode code = kEmpty;
      if (random.RandomBelow(odds.food) == 1) {
        code = kFood;
      } else if (random.RandomBelow(odds.ants) == 1) {
        code = kAnt;
      } else if (random.RandomBelow(odds.walls) == 1) {
        code = kWall;
      }
      CellOf(cells, column, row) = code;
    }
  }
  for (int column = kColumns; column >= 39; --column) CellOf(cells, column, 24) = kWall;
  for (int row = 1; row <= 24; ++row) CellOf(cells, 26, row) = kWall;
  for (int column = 19; column <= 59; ++column) CellOf(cells, column, 36) = kWall;
  return cells;
}

// A generated map, which reads most cells off the block, is the map drawn a draw at a time, and
// leaves the generator where those draws leave it: odds of 0 take no number, odds of 1 never give
// 1, and the widest odds reach the numbers that draw again.
TEST(GenerateMap, IsTheMapDrawnOneDrawAtATime) {
  for (MapOdds odds : {MapOdds{}, MapOdds{0, 100, 100}, MapOdds{40, 0, 7}, MapOdds{1, 1, 1},
                       MapOdds{2, 2, 2}, MapOdds{2, 65535, 7}, MapOdds{65521, 65521, 65521}}) {
    for (uint16_t seed = 1; seed <= 40; ++seed) {
      Random generated(seed);
      Random drawn(seed);
      // A draw before the map starts it away from the first number of a block.
      ASSERT_EQ(generated.RandomBelow(seed), drawn.RandomBelow(seed));
      ASSERT_EQ(GenerateMap(generated, odds), MapDrawByDraw(drawn, odds))
          << "odds " << odds.food << " " << odds.ants << " " << odds.walls << ", seed " << seed;
      for (int i = 0; i < 3; ++i) ASSERT_EQ(generated.RandomBelow(65535), drawn.RandomBelow(65535));
    }
  }
}

}  // namespace
}  // namespace world
