#include "ants/consistency.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace ants {
namespace {

TEST(CheckWorld, AcceptsAConsistentWorld) {
  support::TestWorld w({"zjx."});
  w.PlaceAnt(10, 10, 1);
  w.PlaceAnt(79, 49, 2, 4);
  EXPECT_TRUE(CheckWorld(w.world, w.rules).empty());
}

TEST(CheckWorld, FindsEveryKindOfInconsistency) {
  struct Case {
    const char* what;
    void (*spoil)(support::TestWorld& w, Ant& ant);
  };
  // Cells are spoiled by moves the rules never make: an ant cell kept without its ant, an ant
  // moved onto a cell of another code, a code that is none of the five.
  const Case cases[] = {
      {"an ant cell without its ant",
       [](support::TestWorld& w, Ant&) { w.grid().MoveCell(10, 10, 10, 10, world::kAnt, 1); }},
      {"an ant reference on a food cell",
       [](support::TestWorld& w, Ant&) { w.grid().MoveCell(10, 10, 3, 3, world::kFood, 0); }},
      {"an ant whose position is not its cell", [](support::TestWorld&, Ant& ant) { ant.x = 11; }},
      {"an unknown cell code", [](support::TestWorld& w, Ant&) { w.Set(5, 5, 'q'); }},
      {"energy 255", [](support::TestWorld& w, Ant& ant) { ant.SetEnergy(w.grid(), 255); }},
      {"fear 201", [](support::TestWorld&, Ant& ant) { ant.fear = 201; }},
      {"age 47", [](support::TestWorld& w, Ant& ant) { ant.SetAge(w.grid(), 47); }},
      {"female 5", [](support::TestWorld& w, Ant& ant) { ant.SetFemale(w.grid(), 5); }},
      {"species 3", [](support::TestWorld&, Ant& ant) { ant.species = 3; }},
      {"off the grid", [](support::TestWorld&, Ant& ant) { ant.y = 50; }},
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    Ant& ant = w.PlaceAnt(10, 10, 1);
    c.spoil(w, ant);
    EXPECT_FALSE(CheckWorld(w.world, w.rules).empty()) << c.what;
  }
}

}  // namespace
}  // namespace ants
