#include "watch/run_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_world.h"

namespace driver {
namespace {

// A simulation on an empty world (no border) with hand-placed ants, watched as the program
// watches it: in the pause of each turn.
class RunWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto random = std::make_unique<support::ScriptedRandom>();
    random_ = random.get();
    simulation_.emplace(
        RunSettings{0, std::nullopt, {folder_.Path("mapa.txt"), folder_.Path("zazn.txt")}},
        std::move(random));
    simulation_->StartFrom(world::EmptyCells());
  }

  ants::World& World() { return simulation_->World(); }
  void Set(int column, int row, world::CellCode code) {
    support::SetCell(World().grid, column, row, code);
  }
  ants::Ant& PlaceAnt(int column, int row, uint8_t species, uint8_t energy, uint8_t age) {
    ants::Ant& ant = support::PlaceAnt(World(), *random_, column, row, species);
    ant.SetEnergy(World().grid, energy);
    ant.SetAge(World().grid, age);
    return ant;
  }
  // Walled in, so that it stays put and meets nobody.
  ants::Ant& PlaceBoxedAnt(int column, int row, uint8_t species, uint8_t energy) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) Set(column + dx, row + dy, world::kWall);
    }
    return PlaceAnt(column, row, species, energy, 20);
  }

  // Starts the watch on the ants placed so far, then runs the turns; the figures of each turn.
  std::vector<TurnFigures> Run(int turns, std::size_t recentTurns = 8) {
    watch_.emplace(World().population, recentTurns);
    figures_.clear();
    extinctSince_.clear();
    for (int turn = 0; turn < turns; ++turn) {
      const TurnCounts& counts = simulation_->WalkTurn();
      watch_->TurnWalked(simulation_->TurnsRun(), counts, World().population);
      figures_.push_back(watch_->Last());
      extinctSince_.push_back(watch_->ExtinctSince());
      simulation_->EndTurn();
    }
    return figures_;
  }

  support::ScratchFolder folder_;
  std::optional<Simulation> simulation_;
  support::ScriptedRandom* random_ = nullptr;
  std::optional<RunWatch> watch_;
  std::vector<TurnFigures> figures_;
  std::vector<std::optional<uint64_t>> extinctSince_;
};

TEST_F(RunWatchTest, BeforeTheFirstTurnTheAntsOfTheMapLive) {
  PlaceBoxedAnt(10, 10, 1, 30);
  PlaceBoxedAnt(20, 10, 2, 30);
  PlaceBoxedAnt(30, 10, 2, 30);
  RunWatch watch(World().population, 4);
  EXPECT_EQ(watch.Last().turn, 0u);
  EXPECT_EQ(watch.Last().living, (SpeciesCounts{0, 1, 2}));
  EXPECT_EQ(watch.Last().died, (SpeciesCounts{}));
  EXPECT_FALSE(watch.ExtinctSince());
  EXPECT_TRUE(watch.Recent().empty());
}

// A fighter of species 1 next to a weak enemy, and an ant of species 1 that starves in its first
// action. The starving ant and the victim die in turn 1, whether the walk takes the body away in
// the same turn or in the next.
TEST_F(RunWatchTest, AnAntCountsAsDeadInTheTurnItDiesWhicheverTurnTakesItsBodyAway) {
  struct Case {
    const char* what;
    bool victimVisitedFirst;
    SpeciesCounts livingInTurn1;
  };
  // Killed before its visit, the victim has no record in turn 1.
  for (Case c : {Case{"victim visited before the killer", true, {0, 2, 1}},
                 Case{"victim visited after the killer", false, {0, 2, 0}}}) {
    SetUp();
    PlaceBoxedAnt(60, 40, 1, 1);
    // The newest ant is visited first.
    if (c.victimVisitedFirst) {
      PlaceAnt(30, 10, 1, 100, 20);
      PlaceAnt(31, 10, 2, 5, 40);
    } else {
      PlaceAnt(31, 10, 2, 5, 44);
      PlaceAnt(30, 10, 1, 100, 20);
    }
    std::vector<TurnFigures> figures = Run(2);
    EXPECT_EQ(figures[0].turn, 1u) << c.what;
    EXPECT_EQ(figures[0].living, c.livingInTurn1) << c.what;
    EXPECT_EQ(figures[0].died, (SpeciesCounts{0, 1, 1})) << c.what;
    EXPECT_EQ(figures[1].turn, 2u) << c.what;
    EXPECT_EQ(figures[1].living, (SpeciesCounts{0, 1, 0})) << c.what;
    EXPECT_EQ(figures[1].died, (SpeciesCounts{})) << c.what;
  }
}

// A mother about to give birth in a box open to one cell, and beside that cell an enemy that is
// visited after her: the newborn dies in the turn of its birth, before anyone could see it in the
// log; in turn 2 the mother walks out of the box toward the enemy, which kills her. A second
// mother, with no enemy near, dies of the birth and leaves her young, which is seen in turn 2.
TEST_F(RunWatchTest, BirthsShowInTheNextTurnAndANewbornKilledAtOnceCountsAmongTheDead) {
  PlaceAnt(12, 12, 1, 100, 20);
  for (auto [column, energy] : {std::pair{10, uint8_t{30}}, std::pair{50, uint8_t{3}}}) {
    ants::Ant& mother = PlaceBoxedAnt(column, 10, 2, energy);
    Set(column + 1, 11, world::kEmpty);
    mother.SetFemale(World().grid, 2);
    mother.SetAge(World().grid, 40);
  }
  std::vector<TurnFigures> figures = Run(2);
  EXPECT_EQ(figures[0].living, (SpeciesCounts{0, 1, 2}));
  EXPECT_EQ(figures[0].born, (SpeciesCounts{}));
  EXPECT_EQ(figures[0].died, (SpeciesCounts{0, 0, 2})) << "the killed newborn and a mother";
  EXPECT_EQ(figures[1].living, (SpeciesCounts{0, 1, 2}));
  EXPECT_EQ(figures[1].born, (SpeciesCounts{0, 0, 1}));
  EXPECT_EQ(figures[1].died, (SpeciesCounts{0, 0, 1}));
  EXPECT_EQ(World().grid.AntAt(11, 11)->energy(), 0) << "the first mother, out of her box";
}

TEST_F(RunWatchTest, ExtinctSinceTheFirstTurnWithoutALivingAnt) {
  PlaceBoxedAnt(10, 10, 1, 1);
  std::vector<TurnFigures> figures = Run(3);
  EXPECT_EQ(figures[0].living, (SpeciesCounts{0, 1, 0}));
  EXPECT_EQ(figures[0].died, (SpeciesCounts{0, 1, 0}));
  EXPECT_EQ(figures[1].living, (SpeciesCounts{}));
  EXPECT_EQ(extinctSince_,
            (std::vector<std::optional<uint64_t>>{std::nullopt, uint64_t{2}, uint64_t{2}}));
}

TEST_F(RunWatchTest, TheRecentTurnsAreTheLastOnesOldestFirst) {
  PlaceBoxedAnt(10, 10, 1, 30);
  PlaceBoxedAnt(20, 10, 2, 3);
  PlaceBoxedAnt(30, 10, 2, 5);
  Run(6, 3);
  std::vector<SpeciesCounts> recent(watch_->Recent().begin(), watch_->Recent().end());
  // An ant of energy E has its last record in turn E: the ant of energy 5 in turn 5.
  EXPECT_EQ(recent, (std::vector<SpeciesCounts>{{0, 1, 1}, {0, 1, 1}, {0, 1, 0}}));
}

}  // namespace
}  // namespace driver
