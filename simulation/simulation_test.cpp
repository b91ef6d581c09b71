#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "tests/support/random_map.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_world.h"

namespace driver {
namespace {

using support::ReadFile;

// A simulation on an empty world (no border), its random numbers scripted, its files in a
// scratch folder of its own.
class TurnTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAfresh(); }
  // A new simulation, for each case of a table.
  void StartAfresh(const ants::Rules& rules = {}) {
    auto random = std::make_unique<support::ScriptedRandom>();
    random_ = random.get();
    simulation_.reset();
    RunSettings settings{0, std::nullopt, {Path("mapa.txt"), Path("zazn.txt")}};
    settings.rules = rules;
    simulation_.emplace(settings, std::move(random));
    simulation_->StartFrom(world::EmptyCells());
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  ants::World& World() { return simulation_->World(); }
  world::CellCode Code(int column, int row) { return World().grid.Code(column, row); }
  void Set(int column, int row, world::CellCode code) {
    support::SetCell(World().grid, column, row, code);
  }
  ants::Ant& PlaceAnt(int column, int row, uint8_t species) {
    return support::PlaceAnt(World(), *random_, column, row, species);
  }
  // Ants boxed in by walls, so that they stay put and draw nothing.
  ants::Ant& PlaceBoxedAnt(int column, int row, uint8_t species, uint8_t energy) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) Set(column + dx, row + dy, world::kWall);
    }
    ants::Ant& ant = PlaceAnt(column, row, species);
    ant.SetEnergy(World().grid, energy);
    return ant;
  }
  ants::Ant& PlaceFighter(int column, int row, uint8_t species, uint8_t energy, uint8_t age) {
    ants::Ant& ant = PlaceAnt(column, row, species);
    ant.SetEnergy(World().grid, energy);
    ant.SetAge(World().grid, age);
    return ant;
  }
  std::vector<int> ColumnsOfTheAnts() {
    std::vector<int> columns;
    World().population.ForEach([&](const ants::Ant& ant) { columns.push_back(ant.x); });
    return columns;
  }
  // The turn's log records, one string per line, without the separator.
  std::vector<std::string> TurnRecords(int turn) {
    std::string text = ReadFile(Path("zazn.txt"));
    std::vector<std::vector<std::string>> turns(1);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::string line = text.substr(start, end - start);
      if (line.rfind("---", 0) == 0) {
        turns.back().pop_back();  // the empty line before the dashes
        turns.emplace_back();
      } else {
        turns.back().push_back(line);
      }
    }
    return turns.at(static_cast<std::size_t>(turn - 1));
  }

  support::ScratchFolder folder_;
  std::optional<Simulation> simulation_;
  support::ScriptedRandom* random_ = nullptr;
};

// Ants at columns 10, 20, ..., 50 of row 10, placed in that order, so the list runs from 50
// back to 10; an energy of 0 marks the dead.
TEST_F(TurnTest, DeadAntsAreUnlinkedWhereverTheyStandInTheList) {
  struct Case {
    const char* what;
    std::array<uint8_t, 5> energies;
    std::vector<int> survivors;  // columns, newest first
  };
  const Case cases[] = {
      {"several dead heads", {20, 20, 0, 0, 0}, {20, 10}},
      {"dead in the middle and at the end", {0, 20, 0, 0, 20}, {50, 20}},
  };
  for (const Case& c : cases) {
    StartAfresh();
    for (std::size_t i = 0; i < c.energies.size(); ++i) {
      PlaceBoxedAnt(10 * static_cast<int>(i + 1), 10, static_cast<uint8_t>(1 + i % 2),
                    c.energies[i]);
    }
    simulation_->RunTurn();
    EXPECT_EQ(ColumnsOfTheAnts(), c.survivors) << c.what;
    for (std::size_t i = 0; i < c.energies.size(); ++i) {
      if (c.energies[i] != 0) continue;
      int column = 10 * static_cast<int>(i + 1);
      EXPECT_EQ(Code(column, 10), world::kCorpse) << c.what;
      EXPECT_EQ(World().grid.AntAt(column, 10), nullptr) << c.what;
    }
    EXPECT_EQ(TurnRecords(1).size(), c.survivors.size()) << c.what;
  }
}

TEST_F(TurnTest, AllDeadEmptiesThePopulationAndStillEndsTheTurn) {
  PlaceBoxedAnt(10, 10, 1, 0);
  PlaceBoxedAnt(20, 10, 2, 0);
  random_->Script({5, 5});  // would be the food drop's first cell
  simulation_->RunTurn();
  simulation_->RunTurn();
  EXPECT_TRUE(World().population.Empty());
  EXPECT_EQ(ReadFile(Path("zazn.txt")),
            std::string("\r\n-----------------NOVY TAH-----------------\r\n") +
                "\r\n-----------------NOVY TAH-----------------\r\n");
  EXPECT_EQ(Code(6, 6), world::kEmpty);
  EXPECT_EQ(simulation_->TurnsRun(), 2u);
}

TEST_F(TurnTest, AStarvingAntIsLoggedThenRemovedNextTurnWithoutARecord) {
  PlaceBoxedAnt(10, 10, 1, 1);
  PlaceBoxedAnt(20, 10, 1, 30);
  simulation_->RunTurn();
  ASSERT_EQ(TurnRecords(1).size(), 2u);
  EXPECT_NE(TurnRecords(1)[1].find("poloha: 10:10 "), std::string::npos);
  EXPECT_NE(TurnRecords(1)[1].find("energie1 "), std::string::npos);
  EXPECT_EQ(Code(10, 10), world::kAnt);
  simulation_->RunTurn();
  ASSERT_EQ(TurnRecords(2).size(), 1u);
  EXPECT_EQ(Code(10, 10), world::kCorpse);
}

TEST_F(TurnTest, ANewbornIsFirstVisitedInTheNextTurn) {
  ants::Ant& mother = PlaceBoxedAnt(10, 10, 2, 30);
  Set(11, 11, world::kEmpty);
  mother.SetFemale(World().grid, 2);
  simulation_->RunTurn();
  EXPECT_EQ(TurnRecords(1).size(), 1u);
  ASSERT_EQ(ColumnsOfTheAnts().size(), 2u);
  simulation_->RunTurn();
  std::vector<std::string> second = TurnRecords(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].rfind("NOVOROZENY-druh: 2poloha: 11:11 ", 0), 0u) << second[0];
  EXPECT_EQ(second[1].rfind("druh: 2poloha: 10:10 ", 0), 0u) << second[1];
}

TEST_F(TurnTest, AnEnemyKilledAheadOfTheWalkBecomesACorpseInTheSameTurn) {
  PlaceFighter(11, 10, 2, 5, 44);  // the victim, visited after the killer
  PlaceFighter(10, 10, 1, 100, 20);
  simulation_->RunTurn();
  EXPECT_EQ(Code(11, 10), world::kCorpse);
  EXPECT_EQ(ColumnsOfTheAnts().size(), 1u);
  EXPECT_EQ(TurnRecords(1).size(), 1u);
}

TEST_F(TurnTest, AnEnemyKilledBehindTheWalkIsRemovedInTheNextTurn) {
  PlaceFighter(30, 10, 1, 100, 20);  // the killer, visited after the victim
  ants::Ant& victim = PlaceFighter(31, 10, 2, 5, 40);
  simulation_->RunTurn();
  EXPECT_EQ(victim.energy(), 0);
  EXPECT_EQ(Code(31, 10), world::kAnt);
  EXPECT_EQ(TurnRecords(1).size(), 2u);
  simulation_->RunTurn();
  EXPECT_EQ(Code(31, 10), world::kCorpse);
  EXPECT_EQ(TurnRecords(2).size(), 1u);
}

TEST_F(TurnTest, TheWalkLogsAndCountsTheTurnAndItsEndDropsTheFood) {
  PlaceBoxedAnt(60, 40, 1, 30);
  random_->Script({9, 9, 19, 19});
  const TurnCounts& counts = simulation_->WalkTurn();
  EXPECT_EQ(counts.living[1], 1u);
  EXPECT_EQ(simulation_->TurnsRun(), 1u);
  EXPECT_EQ(TurnRecords(1).size(), 1u) << "the turn is in the log once walked";
  EXPECT_EQ(Code(10, 10), world::kEmpty) << "no food before the turn's end";
  simulation_->EndTurn();
  EXPECT_EQ(Code(10, 10), world::kFood);
}

class DropFoodTest : public TurnTest {
 protected:
  void SetUp() override { StartWalled({}); }
  void StartWalled(const ants::Rules& rules) {
    StartAfresh(rules);
    for (int x = 1; x <= world::kColumns; ++x) {
      for (int y = 1; y <= world::kRows; ++y) {
        if (x == 1 || x == world::kColumns || y == 1 || y == world::kRows) Set(x, y, world::kWall);
      }
    }
    // A boxed ant draws nothing in its turn: the turn's draws are the food drop's.
    PlaceBoxedAnt(60, 40, 1, 30);
  }
};

// Each pair is the column draw (0..78) and the row draw (0..48) of one cell.
TEST_F(DropFoodTest, FailuresCountAcrossBothItems) {
  // Eight failures on the wall at (1, 1), a success at (10, 20), then one failure gives up the
  // second item; the cell after that, (30, 30), is never drawn.
  random_->Script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 19, 0, 0, 29, 29});
  simulation_->RunTurn();
  EXPECT_EQ(Code(10, 20), world::kFood);
  EXPECT_EQ(World().grid.AntAt(10, 20), nullptr);
  EXPECT_EQ(Code(30, 30), world::kEmpty);
  EXPECT_FALSE(random_->ScriptUsedUp());
}

TEST_F(DropFoodTest, NineFailuresGiveUpOneItemAndTheCountStartsAgain) {
  // Nine failures on the ant, food and corpse cells, then two successes.
  Set(5, 5, world::kFood);
  Set(6, 6, world::kCorpse);
  random_->Script({59, 39, 4, 4, 5, 5, 59, 39, 4, 4, 5, 5, 59, 39, 4, 4, 5, 5, 9, 9, 19, 19});
  simulation_->RunTurn();
  EXPECT_EQ(Code(10, 10), world::kFood);
  EXPECT_EQ(Code(20, 20), world::kEmpty);
}

TEST_F(DropFoodTest, TheRulesSetTheTurnsItemsAndHowManyFailuresGiveOneUp) {
  ants::Rules rules;
  rules.food_per_turn = 3;
  rules.food_tries = 2;
  StartWalled(rules);
  // A success at (10, 10); two failures on the wall at (1, 1) give up the second item; the count
  // starts again, so one failure and a success at (20, 20) place the third; the cell after,
  // (30, 30), is never drawn.
  random_->Script({9, 9, 0, 0, 0, 0, 0, 0, 19, 19, 29, 29});
  simulation_->RunTurn();
  EXPECT_EQ(Code(10, 10), world::kFood);
  EXPECT_EQ(Code(20, 20), world::kFood);
  EXPECT_EQ(Code(30, 30), world::kEmpty);
  EXPECT_FALSE(random_->ScriptUsedUp());

  rules.food_per_turn = 0;
  StartWalled(rules);
  random_->Script({9, 9});
  simulation_->RunTurn();
  EXPECT_EQ(Code(10, 10), world::kEmpty) << "no item, no draw";
  EXPECT_FALSE(random_->ScriptUsedUp());
}

TEST_F(DropFoodTest, NothingIsDroppedForAnEmptyPopulation) {
  World().population.Release();
  random_->Script({9, 9});
  simulation_->RunTurn();
  EXPECT_EQ(Code(10, 10), world::kEmpty);
}

// Runs of their own seeds, maps and rules, one at a time, all at once in threads, or one after
// another in one simulation reset for each, write the same files: simulations share nothing, and
// a reset one keeps nothing of its last run but its storage.
TEST(Simulations, RunInThreadsOrResetInTurnAsTheyRunOneAtATime) {
  struct Case {
    uint32_t seed;
    std::optional<support::CellMix> mix;  // none: the map is generated
    bool border;
    ants::Rules rules;
  };
  ants::Rules plenty;
  plenty.food_per_turn = 30;
  plenty.max_age = 90;
  ants::Rules bold;
  bold.fear_limit = 200;
  bold.fight_bonus = 60;
  bold.map_ants = 20;
  const Case cases[] = {
      {3, std::nullopt, true, {}},
      {3, std::nullopt, true, bold},
      {5, support::CellMix{1.0 / 3, 0.1, 0.1}, true, {}},
      {5, support::CellMix{1.0 / 3, 0.1, 0.1}, true, plenty},
      {7, support::CellMix{0.25, 0.05, 0.2}, false, bold},
      {11, support::CellMix{0.02, 0.0, 0.05}, true, plenty},
  };
  constexpr int kTurns = 150;
  auto settingsOf = [&](const Case& c, const support::ScratchFolder& folder) {
    RunSettings settings{c.seed, kTurns, {folder.Path("mapa.txt"), folder.Path("zazn.txt")}};
    settings.rules = c.rules;
    if (c.mix) {
      std::mt19937 layout(c.seed);
      support::WriteFile(settings.files.map,
                         world::FormatMap(support::RandomMap(layout, *c.mix, c.border)));
    }
    return settings;
  };
  auto runIn = [](Simulation& simulation) {
    simulation.Start();
    while (!simulation.TurnLimitReached()) simulation.RunTurn();
    simulation.CloseLog();
  };
  auto run = [&](const Case& c, const support::ScratchFolder& folder) {
    Simulation simulation(settingsOf(c, folder));
    runIn(simulation);
  };
  std::vector<std::string> alone;
  for (const Case& c : cases) {
    support::ScratchFolder folder;
    run(c, folder);
    alone.push_back(ReadFile(folder.Path("mapa.txt")) + ReadFile(folder.Path("zazn.txt")));
  }
  EXPECT_NE(alone[0], alone[1]) << "the rules changed nothing";
  EXPECT_NE(alone[2], alone[3]) << "the rules changed nothing";
  std::vector<support::ScratchFolder> folders(std::size(cases));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    threads.emplace_back([&, i] { run(cases[i], folders[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_GT(ReadFile(folders[i].Path("zazn.txt")).size(), 10000u) << "seed " << cases[i].seed;
    EXPECT_EQ(ReadFile(folders[i].Path("mapa.txt")) + ReadFile(folders[i].Path("zazn.txt")),
              alone[i])
        << "seed " << cases[i].seed;
  }
  Simulation reset(RunSettings{});
  for (std::size_t i = std::size(cases); i-- > 0;) {
    support::ScratchFolder folder;
    reset.Reset(settingsOf(cases[i], folder));
    runIn(reset);
    EXPECT_EQ(ReadFile(folder.Path("mapa.txt")) + ReadFile(folder.Path("zazn.txt")), alone[i])
        << "seed " << cases[i].seed << ", reset";
  }
}

// A process that makes one simulation after another, as a benchmark or a batch of runs does,
// keeps no file of those it has dropped open, closed or not.
TEST(Simulations, DroppedSimulationsKeepNoFileOpen) {
  auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  support::ScratchFolder folder;
  const auto before = openDescriptors();
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::filesystem::remove(folder.Path("mapa.txt"));
    Simulation simulation(RunSettings{seed, 5, {folder.Path("mapa.txt"), folder.Path("zazn.txt")}});
    simulation.Start();
    simulation.RunTurn();
  }
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace driver
