#include "ants/consistency.h"

#include <gtest/gtest.h>

#include "ants/test_world.h"
#include "world/world.h"

namespace ants {
namespace {

using testing::BuildWorld;
using testing::PlaceAnt;

TEST(CheckWorld, AcceptsAConsistentWorld) {
  BuildWorld({"zjx."});
  PlaceAnt(10, 10, 1);
  PlaceAnt(79, 49, 2, 4);
  EXPECT_TRUE(CheckWorld().empty());
}

TEST(CheckWorld, FindsEveryKindOfInconsistency) {
  struct Case {
    const char* what;
    void (*spoil)(Ant& ant);
  };
  const Case cases[] = {
      {"an ant cell without its ant", [](Ant& ant) { world::AntAt(ant.x, ant.y) = nullptr; }},
      {"an ant reference on a food cell",
       [](Ant&) {
         world::MapCell(3, 3) = world::kFood;
         world::AntAt(3, 3) = Population->ant.get();
       }},
      {"an ant whose position is not its cell", [](Ant& ant) { ant.x = 11; }},
      {"an unknown cell code", [](Ant&) { world::MapCell(5, 5) = 'q'; }},
      {"energy 255", [](Ant& ant) { ant.energy = 255; }},
      {"fear 201", [](Ant& ant) { ant.fear = 201; }},
      {"age 47", [](Ant& ant) { ant.age = 47; }},
      {"female 5", [](Ant& ant) { ant.female = 5; }},
      {"species 3", [](Ant& ant) { ant.species = 3; }},
      {"off the grid", [](Ant& ant) { ant.y = 50; }},
  };
  for (const Case& c : cases) {
    BuildWorld();
    Ant& ant = PlaceAnt(10, 10, 1);
    c.spoil(ant);
    EXPECT_FALSE(CheckWorld().empty()) << c.what;
  }
}

}  // namespace
}  // namespace ants
