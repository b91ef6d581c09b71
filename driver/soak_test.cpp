// Long headless runs, in process, over generated and odd maps: after every turn the world must be
// consistent (each ant on its cell and in the list, fields in range) and the screen must still
// be a picture of the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ants/ant.h"
#include "ants/consistency.h"
#include "console/console.h"
#include "driver/driver.h"
#include "world/map_file.h"
#include "world/scratch_folder.h"
#include "world/world.h"

namespace driver {
namespace {

namespace fs = std::filesystem;

// The bytes of "mapa.txt" for a seed; nullopt leaves the file missing, so the map is generated.
using MapMaker = std::function<std::optional<std::string>(std::mt19937&)>;

struct SoakCase {
  const char* name;
  MapMaker makeMap;
  uint32_t seed;
  int turns;
};

void PrintTo(const SoakCase& soak, std::ostream* out) {
  *out << soak.name << ", seed " << soak.seed << ", " << soak.turns << " turns";
}

std::string Rows(const std::vector<std::string>& rows, const std::string& lineEnd) {
  std::string bytes;
  for (const std::string& row : rows) bytes += row + lineEnd;
  return bytes;
}

struct Density {
  int antPercent;
  int foodPercent;
  int wallPercent;
};
constexpr Density kCrowded{30, 30, 5};
// Few ants with room to roam: they live longer and wander further.
constexpr Density kSparse{2, 10, 1};

// Rows of random cells of the given density, with the wall border when asked for.
std::vector<std::string> RandomRows(std::mt19937& random, std::size_t length, Density density,
                                    bool border) {
  std::uniform_int_distribution<int> draw(0, 99);
  std::vector<std::string> rows;
  for (int row = 1; row <= world::kRows; ++row) {
    std::string cells;
    for (std::size_t column = 1; column <= length; ++column) {
      bool edge = column == 1 || column == world::kColumns || row == 1 || row == world::kRows;
      int value = draw(random);
      if (border && edge) {
        cells += 'z';
      } else if (value < density.antPercent) {
        cells += 'm';
      } else if ((value -= density.antPercent) < density.foodPercent) {
        cells += 'j';
      } else {
        cells += value - density.foodPercent < density.wallPercent ? 'z' : '.';
      }
    }
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> FilledRows(char code) {
  return std::vector<std::string>(world::kRows, std::string(world::kColumns, code));
}

std::optional<std::string> Generated(std::mt19937&) {
  return std::nullopt;
}

std::optional<std::string> CrowdedWithBorder(std::mt19937& random) {
  return Rows(RandomRows(random, world::kColumns, kCrowded, true), "\r\n");
}

// Without the wall border ants reach the outermost cells, whose neighbours lie off the grid.
std::optional<std::string> CrowdedBorderLess(std::mt19937& random) {
  return Rows(RandomRows(random, world::kColumns, kCrowded, false), "\r\n");
}

std::optional<std::string> SparseBorderLess(std::mt19937& random) {
  return Rows(RandomRows(random, world::kColumns, kSparse, false), "\r\n");
}

std::optional<std::string> AllAnts(std::mt19937&) {
  return Rows(FilledRows('m'), "\r\n");
}

// A single ant in the top left corner, walled in on the grid's side.
std::optional<std::string> AllWallsButOneAnt(std::mt19937&) {
  std::vector<std::string> rows = FilledRows('z');
  rows[0][0] = 'm';
  return Rows(rows, "\r\n");
}

std::optional<std::string> Empty(std::mt19937&) {
  return std::string();
}

std::optional<std::string> OneAnt(std::mt19937&) {
  std::vector<std::string> rows = FilledRows('.');
  rows[24][39] = 'm';
  return Rows(rows, "\r\n");
}

std::optional<std::string> BinaryJunk(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(16384, '\0');
  for (char& character : bytes) character = static_cast<char>(byte(random));
  return bytes;
}

std::optional<std::string> CarriageReturnsOnly(std::mt19937& random) {
  return Rows(RandomRows(random, world::kColumns, kCrowded, false), "\r");
}

// A lone line feed is an ordinary character, so the whole file is one line: only row 1 is laid.
std::optional<std::string> LineFeedsOnly(std::mt19937& random) {
  return Rows(RandomRows(random, world::kColumns, kCrowded, false), "\n");
}

std::optional<std::string> LongLines(std::mt19937& random) {
  return Rows(RandomRows(random, 1000, kSparse, true), "\r\n");
}

struct MapKind {
  const char* name;
  MapMaker makeMap;
  std::vector<uint32_t> seeds;
  int turns;
};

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
  };
  std::vector<SoakCase> cases;
  for (const MapKind& kind : kinds) {
    for (uint32_t seed : kind.seeds) cases.push_back({kind.name, kind.makeMap, seed, kind.turns});
  }
  return cases;
}

// The glyph and colour that the map cell must show on the screen.
console::testing::Cell ExpectedPicture(int column, int row) {
  switch (world::MapCell(column, row)) {
    case world::kWall:
      return {static_cast<uint8_t>(world::kWallGlyph), world::kWallColour};
    case world::kFood:
      return {static_cast<uint8_t>(world::kFoodGlyph), world::kFoodColour};
    case world::kCorpse:
      return {static_cast<uint8_t>(world::kCorpseGlyph), world::kCorpseColour};
    case world::kAnt: {
      const ants::Ant* ant = world::AntAt(column, row);
      return {static_cast<uint8_t>(world::kAntGlyph),
              ant ? world::SpeciesColour[ant->species] : uint8_t{0}};
    }
    default:
      return {static_cast<uint8_t>(world::kEmptyGlyph), world::kEmptyColour};
  }
}

std::vector<std::string> ScreenProblems() {
  std::vector<std::string> problems;
  for (int row = 1; row <= world::kRows; ++row) {
    for (int column = 1; column <= world::kColumns; ++column) {
      console::testing::Cell shown =
          console::testing::CellAt(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      console::testing::Cell expected = ExpectedPicture(column, row);
      if (shown.character != expected.character || shown.colour != expected.colour) {
        problems.push_back("screen at (" + std::to_string(column) + ", " + std::to_string(row) +
                           ") shows " + std::to_string(shown.character) + " in colour " +
                           std::to_string(shown.colour) + " for cell '" +
                           std::string(1, world::MapCell(column, row)) + "'");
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
  void SetUp() override { folder_.emplace(); }
  void TearDown() override {
    if (TurnLog.descriptor >= 0) CloseTurnLog();
    ants::ReleasePopulation();
    console::testing::Reset();
    folder_.reset();
  }
  // A start-up as the program makes it, headless, with the log thrown away: thousands of turns
  // of a crowded world would otherwise fill the disk.
  static void StartHeadless(uint32_t seed) {
    fs::create_symlink("/dev/null", kTurnLogName);
    ants::ReleasePopulation();
    world::ClearWorld();
    console::testing::Reset();
    console::SelectBackEnd(console::BackEnd::Headless);
    console::FixSeed(seed);
    Settings = RunSettings{};
    Settings.headless = true;
    Settings.delayMilliseconds = 0;
    StartUp();
  }

 private:
  std::optional<world::testing::ScratchFolder> folder_;
};

TEST_P(SoakTest, EveryTurnLeavesTheWorldConsistent) {
  const SoakCase& soak = GetParam();
  std::mt19937 random(soak.seed);
  if (std::optional<std::string> bytes = soak.makeMap(random)) {
    std::ofstream(world::kMapFileName, std::ios::binary) << *bytes;
  }
  StartHeadless(soak.seed);
  std::vector<std::string> problems = ants::CheckWorld();
  ASSERT_TRUE(problems.empty()) << "after start-up:\n" << Listing(problems);
  for (int turn = 1; turn <= soak.turns; ++turn) {
    RunTurn();
    problems = ants::CheckWorld();
    std::vector<std::string> screen = ScreenProblems();
    problems.insert(problems.end(), screen.begin(), screen.end());
    ASSERT_TRUE(problems.empty()) << "after turn " << turn << ":\n" << Listing(problems);
  }
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  return std::string(info.param.name) + "Seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Maps, SoakTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace driver
