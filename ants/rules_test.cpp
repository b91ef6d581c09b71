// Each rule an ant acts by, away from its default: it changes the one number it stands for and
// nothing else of the action.
#include <gtest/gtest.h>

#include <functional>

#include "ants/population.h"
#include "tests/support/test_world.h"

namespace ants {
namespace {

// An ant of species 1 at (40, 25) that finds no cell to wander to, unless a case opens one.
struct Actor {
  // One action adds a year before anything is compared, so this default shows up as 21 in the
  // cases that leave it alone.
  uint8_t age = 20;
  // The default upkeep of 1 leaves 29 of this, the number from which the wandering and birth costs
  // are then taken.
  uint8_t energy = 30;
  // 0 is a male, 1 a female who carries nothing and 2 a female due on this action, who is back at
  // 1 after it. Higher values count down by one an action.
  uint8_t female = 0;
  uint8_t fear = 0;
  bool canWander = false;
};

// The ant's state after exactly one action. `moves` tells only whether it left (40, 25), not for
// which cell.
struct After {
  uint8_t age;
  uint8_t energy;
  uint8_t female;
  bool moves = false;
};

// `set` changes a single rule of a fresh world, so a wrong number in `after` points at that rule.
struct LifeCase {
  const char* what;
  std::function<void(Rules&)> set;
  Actor actor;
  After after;
};

TEST(RulesOfTheAction, AgeUpkeepAndCostsFollowTheirRules) {
  // Costs add up within the one action. With birth_cost 10 the mother goes 30 - 1 - 10 = 19. With
  // wander_cost 29 nothing is left of the 29, and with 254 the energy must stop at 0 instead of
  // wrapping round in its 8 bits. The upkeep cases sit on both sides of the limit: 5 against an
  // upkeep of 5 dies, 6 lives on with 1.
  const LifeCase cases[] = {
      {"max_age 60: age 60 lives on", [](Rules& r) { r.max_age = 60; }, {.age = 59}, {60, 29, 0}},
      {"max_age 60: age 61 dies", [](Rules& r) { r.max_age = 60; }, {.age = 60}, {61, 0, 0}},
      {"max_age 254: age 255 dies", [](Rules& r) { r.max_age = 254; }, {.age = 254}, {255, 0, 0}},
      {"max_age 1: a newborn dies on its first action",
       [](Rules& r) { r.max_age = 1; },
       {.age = 1},
       {2, 0, 0}},
      {"upkeep 5: energy 5 dies", [](Rules& r) { r.upkeep = 5; }, {.energy = 5}, {21, 0, 0}},
      {"upkeep 5: energy 6 keeps 1", [](Rules& r) { r.upkeep = 5; }, {.energy = 6}, {21, 1, 0}},
      {"upkeep 0: energy 1 lives and pays nothing",
       [](Rules& r) { r.upkeep = 0; },
       {.energy = 1},
       {21, 1, 0}},
      {"upkeep 254: energy 254 dies",
       [](Rules& r) { r.upkeep = 254; },
       {.energy = 254},
       {21, 0, 0}},
      {"wander_cost 0: a step is free",
       [](Rules& r) { r.wander_cost = 0; },
       {.canWander = true},
       {21, 29, 0, true}},
      {"wander_cost 5",
       [](Rules& r) { r.wander_cost = 5; },
       {.canWander = true},
       {21, 24, 0, true}},
      {"wander_cost 29: spending all energy kills",
       [](Rules& r) { r.wander_cost = 29; },
       {.canWander = true},
       {21, 0, 0, true}},
      {"wander_cost 254: no more than nothing is left",
       [](Rules& r) { r.wander_cost = 254; },
       {.canWander = true},
       {21, 0, 0, true}},
      {"birth_cost 0: a birth is free",
       [](Rules& r) { r.birth_cost = 0; },
       {.female = 2},
       {21, 29, 1}},
      {"birth_cost 29: the mother dies",
       [](Rules& r) { r.birth_cost = 29; },
       {.female = 2},
       {21, 0, 1}},
      {"birth_cost 10", [](Rules& r) { r.birth_cost = 10; }, {.female = 2}, {21, 19, 1}},
      {"pregnancy 250: a long countdown goes on",
       [](Rules& r) { r.pregnancy = 250; },
       {.female = 251},
       {21, 29, 250}},
  };
  for (const LifeCase& c : cases) {
    support::TestWorld w;
    c.set(w.rules);
    Ant& ant = w.PlaceAnt(40, 25, 1, c.actor.female);
    ant.SetAge(w.grid(), c.actor.age);
    ant.SetEnergy(w.grid(), c.actor.energy);
    ant.fear = c.actor.fear;
    // With every mark blocked the ant cannot wander, so no wander cost mixes with the number under
    // test. The birth cases are blocked as well, and the mother still pays and returns to 1.
    if (!c.actor.canWander) ant.marks.fill(MarkBlocked);
    w.Act(ant);
    EXPECT_EQ(ant.age(), c.after.age) << c.what;
    EXPECT_EQ(ant.energy(), c.after.energy) << c.what;
    EXPECT_EQ(ant.female(), c.after.female) << c.what;
    EXPECT_EQ(ant.x != 40 || ant.y != 25, c.after.moves) << c.what;
  }
}

TEST(RulesOfTheAction, ANewbornStartsWithTheStartEnergy) {
  // The two ends of the rule's range, with the default between them.
  for (int start : {1, 30, 254}) {
    support::TestWorld w;
    w.rules.start_energy = static_cast<uint16_t>(start);
    w.rules.birth_cost = 0;
    Ant& mother = w.PlaceAnt(40, 25, 1, 2);
    w.random.Script({0, 0});  // the first cell, then a male
    w.Act(mother);
    std::vector<Ant*> ants = w.PopulationList();
    // Stops the test here on a wrong size, because the next lines index the list. The list is
    // newest first, so the newborn is at 0 and the mother behind it.
    ASSERT_EQ(ants.size(), 2u) << start;
    EXPECT_EQ(ants[0]->energy(), start);
    EXPECT_EQ(std::pair(int{ants[0]->x}, int{ants[0]->y}), std::pair(39, 24));
  }
}

TEST(RulesOfTheAction, MatingStartsThePregnancyOfItsRule) {
  // The ends of the range and the default. The longest sets the counter to 251, which still fits
  // its 8 bits.
  for (int pregnancy : {1, 3, 250}) {
    support::TestWorld w;
    w.rules.pregnancy = static_cast<uint16_t>(pregnancy);
    Ant& partner = w.PlaceAnt(11, 10, 1, 1);
    Ant& male = w.PlaceAnt(10, 10, 1);
    male.Mate(w.grid(), 11, 10, w.rules);
    // The counter starts one above the rule because it ends at 1, not 0: a pregnancy of 3 goes 4,
    // 3, 2, 1, which takes three actions.
    EXPECT_EQ(partner.female(), pregnancy + 1);
    // The countdown is the same at any length: a female due (2) gives birth on her next action.
    partner.marks.fill(MarkBlocked);
    int actions = 0;
    // The cap lies above the longest pregnancy, so a countdown that never reaches 1 fails the test
    // instead of hanging it.
    while (partner.female() != 1 && actions < 300) {
      // Age and energy are set anew before each action, since 250 actions in a row would take her
      // past the greatest age and use up her energy.
      partner.SetAge(w.grid(), 20);
      partner.SetEnergy(w.grid(), 100);
      w.Act(partner);
      ++actions;
    }
    EXPECT_EQ(actions, pregnancy) << "the birth is her pregnancy-th action after mating";
  }
}

TEST(RulesOfTheAction, FleesAboveTheFearLimitOnly) {
  struct Case {
    uint16_t limit;
    uint8_t fear;
    bool flees;
  };
  // The comparison is strict: fear equal to the limit does not flee, one more does. At a limit of
  // 255 no 8-bit fear is greater, so such an ant never flees.
  const Case cases[] = {{0, 0, false},    {0, 1, true},     {100, 100, false},
                        {100, 101, true}, {254, 255, true}, {255, 255, false}};
  for (const Case& c : cases) {
    support::TestWorld w;
    w.rules.fear_limit = c.limit;
    w.Set(41, 25, world::kFood);
    Ant& ant = w.PlaceAnt(40, 25, 1);
    // Will and target are set by hand to the food one cell away, so an ant that does not flee eats
    // it within this one action.
    ant.will = 5;
    ant.targetX = 41;
    ant.targetY = 25;
    ant.targetDistance = 1;
    ant.fear = c.fear;
    w.random.Script({0});
    w.Act(ant);
    // Going for the food eats it where it lies; flight steps away from it.
    EXPECT_EQ(w.Code(41, 25) == world::kFood, c.flees) << c.limit << " " << int{c.fear};
  }
}

TEST(RulesOfTheEncounters, EatingGainsItsRuleUpTo254) {
  struct Case {
    uint16_t foodEnergy;
    uint16_t corpseEnergy;
    world::CellCode code;
    uint8_t energy;
    uint8_t energyAfter;
  };
  // The sum is capped: 100 + 200 and 239 + 254 both end at 254. An energy of 239 still eats while
  // 240 does not, and a gain of 0 still uses up the food or the corpse.
  const Case cases[] = {
      {200, 8, world::kFood, 100, 254},    {0, 8, world::kFood, 100, 100},
      {15, 254, world::kCorpse, 239, 254}, {15, 0, world::kCorpse, 100, 100},
      {254, 254, world::kFood, 240, 240},  // at 240 or more an ant eats nothing
      {30, 8, world::kFood, 200, 230},
  };
  for (const Case& c : cases) {
    support::TestWorld w;
    w.rules.food_energy = c.foodEnergy;
    w.rules.corpse_energy = c.corpseEnergy;
    w.Set(11, 10, c.code);
    Ant& ant = w.PlaceAnt(10, 10, 1);
    ant.SetEnergy(w.grid(), c.energy);
    ant.Eat(w.grid(), 11, 10, w.rules);
    EXPECT_EQ(ant.energy(), c.energyAfter) << c.foodEnergy << " " << c.corpseEnergy;
    EXPECT_EQ(w.Code(11, 10), c.energy >= 240 ? c.code : world::kEmpty);
  }
}

TEST(RulesOfTheEncounters, ABlowDoesTheStrengthDifferencePlusTheFightBonus) {
  struct Case {
    uint16_t bonus;
    uint8_t attackerEnergy;
    uint8_t defenderEnergyAfter;
  };
  // Both of the same age, so that the damage is the energy difference plus the bonus; the
  // defender has 100 energy.
  const Case cases[] = {{0, 100, 100}, {0, 101, 99}, {1, 100, 99}, {255, 100, 0},
                        {255, 1, 0},   {200, 1, 0},  {100, 1, 99}, {150, 1, 49}};
  for (const Case& c : cases) {
    support::TestWorld w;
    w.rules.fight_bonus = c.bonus;
    Ant& defender = w.PlaceAnt(11, 10, 2);
    defender.SetEnergy(w.grid(), 100);
    Ant& attacker = w.PlaceAnt(10, 10, 1);
    attacker.SetEnergy(w.grid(), c.attackerEnergy);
    // Called directly and not through an action, so no upkeep enters the numbers.
    attacker.Fight(w.grid(), 11, 10, w.rules);
    EXPECT_EQ(defender.energy(), c.defenderEnergyAfter) << c.bonus << " " << int{c.attackerEnergy};
  }
}

}  // namespace
}  // namespace ants
