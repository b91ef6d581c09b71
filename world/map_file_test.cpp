#include "world/map_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ants/test_world.h"
#include "console/console.h"
#include "world/scratch_folder.h"

namespace world {
namespace {

// Each test runs in a scratch folder of its own, since the map file is always "mapa.txt".
class MapFileTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ants::testing::BuildWorld();
  }
  static void WriteMapFile(const std::string& bytes) {
    std::ofstream(kMapFileName, std::ios::binary) << bytes;
  }
  static std::string ReadMapFile() { return testing::ReadFile(kMapFileName); }
  static std::string Row(int row) {
    std::string cells;
    for (int column = 1; column <= kColumns; ++column) cells += MapCell(column, row);
    return cells;
  }
};

TEST_F(MapFileTest, ReadsOddCharactersAsEmpty) {
  WriteMapFile("mzjx.MZ# 9?\r\n");
  LoadWorld();
  EXPECT_EQ(Row(1).substr(0, 12), "mzjx........");
}

TEST_F(MapFileTest, KeepsTheFirst79CharactersOfLongLines) {
  std::string line300(300, 'z');
  line300[78] = 'j';
  line300[79] = 'm';
  WriteMapFile(line300 + "\r\n" + "x\r\n");
  LoadWorld();
  EXPECT_EQ(Row(1), std::string(78, 'z') + "j");
  EXPECT_EQ(Row(2), "x" + std::string(78, '.'));
}

TEST_F(MapFileTest, ShortLinesAndShortFilesGiveEmptyCells) {
  std::string text;
  for (int row = 0; row < 10; ++row) text += "zz\r\n";
  WriteMapFile(text);
  LoadWorld();
  EXPECT_EQ(Row(10), "zz" + std::string(77, '.'));
  EXPECT_EQ(Row(11), std::string(79, '.'));
  EXPECT_EQ(Row(49), std::string(79, '.'));
  EXPECT_EQ(ReadMapFile(), text);  // an existing map is never rewritten
}

TEST_F(MapFileTest, CarriageReturnsAloneEndLinesAndByte26EndsTheText) {
  WriteMapFile(std::string("z\rj\n\rx\r") + '\x1a' + "m\r");
  LoadWorld();
  EXPECT_EQ(Row(1)[0], 'z');
  EXPECT_EQ(Row(2).substr(0, 2), "j.");  // the lone LF is an ordinary, empty character
  EXPECT_EQ(Row(3)[0], 'x');
  EXPECT_EQ(Row(4)[0], '.');
}

TEST_F(MapFileTest, GeneratesAWalledMapWithTheFixedWallsAndSavesIt) {
  console::FixSeed(7);
  console::SeedRandomFromClock();
  LoadWorld();
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      bool wall = column == 1 || column == kColumns || row == 1 || row == kRows ||
                  (row == 24 && column >= 39) || (column == 26 && row <= 24) ||
                  (row == 36 && column >= 19 && column <= 59);
      if (wall) {
        EXPECT_EQ(MapCell(column, row), kWall) << column << ":" << row;
      }
    }
  }
  std::string saved = ReadMapFile();
  ASSERT_EQ(saved.size(), 3969u);
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(saved.substr(static_cast<std::size_t>((row - 1) * 81), 81), Row(row) + "\r\n");
  }
  auto generated = WorldMap;
  ants::testing::BuildWorld();
  LoadWorld();
  EXPECT_EQ(WorldMap, generated);
}

TEST_F(MapFileTest, GenerationDrawsColumnsOuterAndOnlyForInnerCells) {
  // Cell (2, 2) is the first inner cell: 1 (food). Cell (2, 3): 0, then 1 (ant). Cell (2, 4):
  // 0, 0, 1 (wall). Then everything empty.
  console::testing::ScriptRandom({1, 0, 1, 0, 0, 1});
  LoadWorld();
  EXPECT_EQ(MapCell(2, 2), kFood);
  EXPECT_EQ(MapCell(2, 3), kAnt);
  EXPECT_EQ(MapCell(2, 4), kWall);
}

}  // namespace
}  // namespace world
