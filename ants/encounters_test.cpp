/*
 * Pins down the limits at which eating, mating and fighting take effect. Each test runs a table of
 * cases and gives every case a new world, sets the values the outcome hangs on, makes one call
 * from the ant at (10, 10) on the cell (11, 10), and compares the energies afterwards.
 */
#include <gtest/gtest.h>

#include "ants/population.h"
#include "tests/support/test_world.h"

namespace ants {
namespace {

TEST(Eat, FoodAndCorpsesUpToTheLimit) {
  struct Case {
    char code;
    uint8_t energy;
    uint8_t energyAfter;
    char codeAfter;
  };
  // 239 is the highest energy at which an ant still eats, and food then takes it only to the cap
  // of 254; at 240 the cell keeps its food. The first corpse case stays below the cap and shows
  // the plain gain, 100 + 8.
  const Case cases[] = {
      {'j', 239, 254, '.'}, {'j', 240, 240, 'j'}, {'x', 100, 108, '.'},
      {'x', 240, 240, 'x'}, {'.', 10, 10, '.'},   {'z', 10, 10, 'z'},
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    w.Set(11, 10, c.code);
    Ant& ant = w.PlaceAnt(10, 10, 1);
    ant.SetEnergy(w.grid(), c.energy);
    ant.Eat(w.grid(), 11, 10, w.rules);
    EXPECT_EQ(ant.energy(), c.energyAfter) << c.code << int{c.energy};
    EXPECT_EQ(w.Code(11, 10), c.codeAfter);
    if (c.codeAfter == '.' && c.code != '.') {
      EXPECT_EQ(w.ShownAt(11, 10), (support::Shown{'.', 0}));
    }
    EXPECT_EQ(std::pair(int{ant.x}, int{ant.y}), std::pair(10, 10));
  }
}

TEST(Mate, NeedsAStrongMaleAndAReadyFemale) {
  struct Case {
    const char* what;
    uint8_t maleEnergy;
    uint8_t maleFemale;
    uint8_t partnerEnergy;
    uint8_t partnerFemale;
    bool mates;
  };
  // The first case sits just above both energy limits; each later one changes a single value of
  // it, so a failure points to one condition of Mate.
  const Case cases[] = {
      {"9 and 7", 9, 0, 7, 1, true},
      {"male energy 8", 8, 0, 7, 1, false},
      {"female energy 6", 9, 0, 6, 1, false},
      {"called by a female", 9, 1, 7, 1, false},
      {"on a pregnant female", 9, 0, 7, 2, false},
      {"on a female due", 9, 0, 7, 4, false},
      {"on a male", 9, 0, 7, 0, false},
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    Ant& partner = w.PlaceAnt(11, 10, 1, c.partnerFemale);
    partner.SetEnergy(w.grid(), c.partnerEnergy);
    Ant& ant = w.PlaceAnt(10, 10, 1, c.maleFemale);
    ant.SetEnergy(w.grid(), c.maleEnergy);
    ant.Mate(w.grid(), 11, 10, w.rules);
    // Mating costs the caller 4 and the partner 2, so 9 and 7 both end at 5.
    EXPECT_EQ(ant.energy(), c.mates ? 5 : c.maleEnergy) << c.what;
    EXPECT_EQ(partner.energy(), c.mates ? 5 : c.partnerEnergy) << c.what;
    EXPECT_EQ(partner.female(), c.mates ? 4 : c.partnerFemale) << c.what;
  }
}

TEST(Fight, DamageIsTheStrengthDifferencePlus25) {
  struct Case {
    const char* what;
    uint8_t attackerEnergy;
    uint8_t attackerAge;
    uint8_t defenderEnergy;
    uint8_t defenderAge;
    uint8_t defenderEnergyAfter;
  };
  // Age 20 adds 40 to strength, so 26 against 50 gives 66 - 90 + 25 = 1, while 25 gives 0 and no
  // damage. In the last case 294 + 11 + 25 = 330 is more than a byte holds, and the energy must
  // end at 0 rather than wrap.
  const Case cases[] = {
      {"equal strength", 50, 20, 50, 20, 25},
      {"equal strength, defender at 25 dies", 25, 20, 25, 20, 0},
      {"25 weaker does nothing", 25, 20, 50, 20, 50},
      {"24 weaker takes 1", 26, 20, 50, 20, 49},
      {"strong against old", 100, 20, 50, 45, 0},
      {"young against strong", 30, 1, 60, 20, 60},
      {"old attacker, negative age term", 60, 46, 60, 20, 60},
      {"huge damage stays in range", 254, 20, 1, 46, 0},
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    Ant& defender = w.PlaceAnt(11, 10, 2);
    defender.SetEnergy(w.grid(), c.defenderEnergy);
    defender.SetAge(w.grid(), c.defenderAge);
    Ant& attacker = w.PlaceAnt(10, 10, 1);
    attacker.SetEnergy(w.grid(), c.attackerEnergy);
    attacker.SetAge(w.grid(), c.attackerAge);
    attacker.Fight(w.grid(), 11, 10, w.rules);
    EXPECT_EQ(defender.energy(), c.defenderEnergyAfter) << c.what;
    EXPECT_EQ(attacker.energy(), c.attackerEnergy) << c.what;
  }
}

}  // namespace
}  // namespace ants
