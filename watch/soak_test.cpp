// Long headless runs, in process, over generated and odd maps: after every turn the world must be
// consistent (each ant on its cell and in the list, fields in range) and the screen must still
// be a picture of the map; and what the grid keeps of what ants see must be, after every ant,
// what it would be if worked out afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ants/consistency.h"
#include "ants/rules_text.h"
#include "console/screen.h"
#include "console/testing.h"
#include "simulation/simulation.h"
#include "tests/support/random_map.h"
#include "tests/support/scratch_folder.h"
#include "watch/cell_picture.h"
#include "watch/screen_painter.h"
#include "world/map.h"

namespace driver {
namespace {

// The bytes of the map file for a seed; nullopt leaves the file missing, so the map is generated.
using MapMaker = std::function<std::optional<std::string>(std::mt19937&)>;

struct SoakCase {
  const char* name;
  MapMaker makeMap;
  uint32_t seed;
  int turns;
  ants::Rules rules;
};

void PrintTo(const SoakCase& soak, std::ostream* out) {
  *out << soak.name << ", seed " << soak.seed << ", " << soak.turns << " turns"
       << ants::RuleOptions(soak.rules);
}

constexpr support::CellMix kCrowded{0.30, 0.05, 0.30};
// Few ants with room to roam: they live longer and wander further.
constexpr support::CellMix kSparse{0.02, 0.01, 0.10};

// The map text of random cells, its lines ending `lineEnd`.
std::string RandomMapText(std::mt19937& random, support::CellMix mix, bool border,
                          const std::string& lineEnd) {
  std::string text = world::FormatMap(support::RandomMap(random, mix, border));
  std::string ended;
  for (std::size_t start = 0; start < text.size(); start += world::kColumns + 2) {
    ended += text.substr(start, world::kColumns) + lineEnd;
  }
  return ended;
}

std::string FilledMap(char code) {
  std::string row = std::string(world::kColumns, code) + "\r\n";
  std::string text;
  for (int i = 0; i < world::kRows; ++i) text += row;
  return text;
}

std::optional<std::string> Generated(std::mt19937&) {
  return std::nullopt;
}

std::optional<std::string> CrowdedWithBorder(std::mt19937& random) {
  return RandomMapText(random, kCrowded, true, "\r\n");
}

// Without the wall border ants reach the outermost cells, whose neighbours lie off the grid.
std::optional<std::string> CrowdedBorderLess(std::mt19937& random) {
  return RandomMapText(random, kCrowded, false, "\r\n");
}

std::optional<std::string> SparseBorderLess(std::mt19937& random) {
  return RandomMapText(random, kSparse, false, "\r\n");
}

std::optional<std::string> AllAnts(std::mt19937&) {
  return FilledMap('m');
}

// A single ant in the top left corner, walled in on the grid's side.
std::optional<std::string> AllWallsButOneAnt(std::mt19937&) {
  std::string text = FilledMap('z');
  text[0] = 'm';
  return text;
}

std::optional<std::string> Empty(std::mt19937&) {
  return std::string();
}

std::optional<std::string> OneAnt(std::mt19937&) {
  std::string text = FilledMap('.');
  text[24 * (world::kColumns + 2) + 39] = 'm';
  return text;
}

std::optional<std::string> BinaryJunk(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(16384, '\0');
  for (char& character : bytes) character = static_cast<char>(byte(random));
  return bytes;
}

std::optional<std::string> CarriageReturnsOnly(std::mt19937& random) {
  return RandomMapText(random, kCrowded, false, "\r");
}

// Lines ending with a lone line feed, as a Unix editor writes them.
std::optional<std::string> LineFeedsOnly(std::mt19937& random) {
  return RandomMapText(random, kCrowded, false, "\n");
}

// Lines of a thousand characters, of which only the first 79 count.
std::optional<std::string> LongLines(std::mt19937& random) {
  std::uniform_int_distribution<int> code(0, 4);
  std::string tail(1000 - world::kColumns, '.');
  for (char& character : tail) character = ".zjxm"[code(random)];
  return RandomMapText(random, kSparse, true, tail + "\r\n");
}

struct MapKind {
  const char* name;
  MapMaker makeMap;
  std::vector<uint32_t> seeds;
  int turns;
  bool randomRules = false;
};

// Rules of the seed: each at its default now and then, at an end of its range now and then, and
// otherwise anywhere up to a few times its default, where populations live on.
ants::Rules RandomRules(uint32_t seed) {
  std::mt19937 random(seed);
  ants::Rules rules;
  constexpr ants::Rules kDefaults;
  for (const ants::RuleDescription& rule : ants::RuleDescriptions()) {
    int lowest = rule.lowest;
    int highest = rule.highest;
    int draw = std::uniform_int_distribution<int>(0, 9)(random);
    int value = draw < 3   ? kDefaults.*rule.value
                : draw < 4 ? lowest
                : draw < 5 ? (rule.name.starts_with("map_") ? lowest : highest)
                           : std::uniform_int_distribution<int>(
                                 lowest, std::min(highest, 3 * kDefaults.*rule.value + 5))(random);
    rules.*rule.value = static_cast<uint16_t>(value);
  }
  return rules;
}

// Each kind runs once per seed; the seed makes both the map's bytes and the run's draws.
std::vector<SoakCase> Cases() {
  const MapKind kinds[] = {
      {"Generated", Generated, {1, 2, 3, 32, 4242, 90001}, 5000},
      {"CrowdedWithBorder", CrowdedWithBorder, {11, 12, 13}, 3000},
      {"CrowdedBorderLess", CrowdedBorderLess, {21, 22, 23}, 3000},
      {"SparseBorderLess", SparseBorderLess, {31, 32, 33, 34, 35, 36}, 5000},
      {"AllAnts", AllAnts, {41}, 2000},
      {"AllWallsButOneAnt", AllWallsButOneAnt, {51}, 2000},
      {"Empty", Empty, {61}, 2000},
      {"OneAnt", OneAnt, {71}, 2000},
      {"BinaryJunk", BinaryJunk, {81, 82, 83}, 3000},
      {"CarriageReturnsOnly", CarriageReturnsOnly, {91, 92}, 3000},
      {"LineFeedsOnly", LineFeedsOnly, {101}, 2000},
      {"LongLines", LongLines, {111, 112}, 5000},
      {"GeneratedRandomRules", Generated, {121, 122, 123, 124, 125, 126}, 3000, true},
      {"CrowdedRandomRules", CrowdedBorderLess, {131, 132, 133, 134}, 3000, true},
      {"SparseRandomRules", SparseBorderLess, {141, 142, 143, 144}, 3000, true},
  };
  std::vector<SoakCase> cases;
  for (const MapKind& kind : kinds) {
    for (uint32_t seed : kind.seeds) {
      ants::Rules rules = kind.randomRules ? RandomRules(seed) : ants::Rules{};
      cases.push_back({kind.name, kind.makeMap, seed, kind.turns, rules});
    }
  }
  return cases;
}

std::vector<std::string> ScreenProblems(const ants::Grid& grid) {
  std::vector<std::string> problems;
  for (int row = 1; row <= world::kRows; ++row) {
    for (int column = 1; column <= world::kColumns; ++column) {
      console::testing::Cell shown =
          console::testing::CellAt(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      const ants::Ant* ant = grid.AntAt(column, row);
      CellPicture expected =
          PictureOf(grid.Code(column, row), ant != nullptr ? ant->species : uint8_t{0});
      if (shown.character != static_cast<uint8_t>(expected.glyph) ||
          shown.colour != expected.colour) {
        problems.push_back("screen at (" + std::to_string(column) + ", " + std::to_string(row) +
                           ") shows " + std::to_string(shown.character) + " in colour " +
                           std::to_string(shown.colour) + " for cell '" +
                           std::string(1, grid.Code(column, row)) + "'");
      }
    }
  }
  return problems;
}

std::string Listing(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += "  " + problem + "\n";
  return text;
}

class SoakTest : public ::testing::TestWithParam<SoakCase> {
 protected:
  void SetUp() override {
    console::testing::Reset();
    console::SelectBackEnd(console::BackEnd::Headless);
    console::OpenConsole();
  }
};

// A run as the program makes it, its picture drawn on the headless console, the map read from
// its bytes or generated, and the log thrown away: thousands of turns of a crowded world would
// otherwise fill the disk.
TEST_P(SoakTest, EveryTurnLeavesTheWorldConsistent) {
  const SoakCase& soak = GetParam();
  std::mt19937 random(soak.seed);
  support::ScratchFolder folder;
  Simulation simulation({soak.seed,
                         std::nullopt,
                         {folder.Path("mapa.txt"), "/dev/null"},
                         StopWhen::Never,
                         soak.rules});
  ScreenPainter painter;
  if (std::optional<std::string> bytes = soak.makeMap(random)) {
    simulation.StartFrom(world::ParseMap(*bytes), &painter);
  } else {
    simulation.Start(&painter);
  }
  const ants::World& ants = simulation.World();
  RedrawWorld(ants.grid);
  std::vector<std::string> problems = ants::CheckWorld(ants, simulation.Rules());
  ASSERT_TRUE(problems.empty()) << "after start-up:\n" << Listing(problems);
  for (int turn = 1; turn <= soak.turns; ++turn) {
    simulation.RunTurn();
    problems = ants::CheckWorld(ants, simulation.Rules());
    std::vector<std::string> screen = ScreenProblems(ants.grid);
    problems.insert(problems.end(), screen.begin(), screen.end());
    ASSERT_TRUE(problems.empty()) << "after turn " << turn << ":\n" << Listing(problems);
  }
}

// Every change the grid makes, and every change of an ant that others see, must reach the sight
// grid: rebuilt from the cells and the ants after each ant's action, it must say the same. The
// seen cells of every position worked out so far are checked after each turn, since only walls,
// which no turn changes, decide them. Rebuilding after every ant is slow, so these runs are
// shorter.
TEST_P(SoakTest, WhatAntsSeeIsKeptAsIfWorkedOutAfresh) {
  const SoakCase& soak = GetParam();
  std::mt19937 random(soak.seed);
  support::ScratchFolder folder;
  Simulation simulation({soak.seed,
                         std::nullopt,
                         {folder.Path("mapa.txt"), "/dev/null"},
                         StopWhen::Never,
                         soak.rules});
  if (std::optional<std::string> bytes = soak.makeMap(random)) {
    simulation.StartFrom(world::ParseMap(*bytes));
  } else {
    simulation.Start();
  }
  const ants::Grid& grid = simulation.World().grid;
  ASSERT_TRUE(grid.Sight().SameCellsAs(*grid.RebuiltSight())) << "after start-up";
  constexpr int kTurns = 300;
  for (int turn = 1; turn <= std::min(soak.turns, kTurns); ++turn) {
    std::size_t acted = 0;
    std::optional<std::string> problem;
    simulation.RunTurnWatched([&](const ants::Ant& ant) {
      ++acted;
      if (problem || grid.Sight().SameCellsAs(*grid.RebuiltSight())) return;
      problem = "turn " + std::to_string(turn) + ", after ant " + std::to_string(acted) + " (at " +
                std::to_string(ant.x) + ", " + std::to_string(ant.y) + ")";
    });
    ASSERT_FALSE(problem) << *problem;
    std::unique_ptr<world::SightGrid> rebuilt = grid.RebuiltSight();
    ASSERT_TRUE(grid.Sight().SameCellsAs(*rebuilt)) << "after the food drop of turn " << turn;
    ASSERT_TRUE(grid.Sight().SameSeenCellsAs(*rebuilt)) << "seen cells after turn " << turn;
  }
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  return std::string(info.param.name) + "Seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Maps, SoakTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace driver
