#include "simulation/listing.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace driver {
namespace {

// Each number in turn at one, two and three digits, up to the widest a field holds: a line is
// written into room worked out from the widest, and a number is copied four places wide.
TEST(Listing, EveryFieldAtEveryWidth) {
  struct Case {
    uint8_t species, column, row, female, age, energy;
    const char* line;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 1, 30, "druh: 1 poloha: 1:1 samicka: 0 vek: 1 energie: 30"},
      {2, 78, 48, 1, 99, 100, "druh: 2 poloha: 78:48 samicka: 1 vek: 99 energie: 100"},
      {255, 255, 255, 255, 255, 255,
       "druh: 255 poloha: 255:255 samicka: 255 vek: 255 energie: 255"},
      {1, 10, 9, 4, 200, 0, "druh: 1 poloha: 10:9 samicka: 4 vek: 200 energie: 0"},
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    ants::Ant& ant = w.PlaceAnt(10, 10, 1);
    ant.SetFemale(w.grid(), c.female);
    ant.SetAge(w.grid(), c.age);
    ant.SetEnergy(w.grid(), c.energy);
    // Last, as no cell of the grid is ever at them: the listing reads the fields alone.
    ant.species = c.species;
    ant.x = c.column;
    ant.y = c.row;
    EXPECT_EQ(ListingLine(ant), c.line);
  }
}

TEST(Listing, ALineForEveryAntNewestFirst) {
  support::TestWorld w;
  EXPECT_EQ(ListingText(w.population()), "");
  w.PlaceAnt(3, 4, 1);
  w.PlaceAnt(78, 48, 2, 1).SetEnergy(w.grid(), 255);
  EXPECT_EQ(ListingText(w.population()),
            "druh: 2 poloha: 78:48 samicka: 1 vek: 1 energie: 255\n"
            "druh: 1 poloha: 3:4 samicka: 0 vek: 1 energie: 30\n");
}

// A crowded map's listing runs to many pieces of text: every line whole, in order, across them.
TEST(Listing, ManyLinesAreTheLinesOneByOne) {
  support::TestWorld w;
  for (uint8_t column = 1; column < 78; ++column) {
    for (uint8_t row = 1; row < 48; row += 4) {
      w.PlaceAnt(column, row, static_cast<uint8_t>(1 + (column + row) % 2), row % 3 == 0);
    }
  }
  std::string expected;
  w.population().ForEach([&](const ants::Ant& ant) { expected += ListingLine(ant) + "\n"; });
  EXPECT_EQ(ListingText(w.population()), expected);
}

}  // namespace
}  // namespace driver
