/*
 * Checks how map text becomes cells and cells become text, and how a generated map is drawn. Cells
 * are turned back into strings of codes, so that expected rows can be written out as text. The
 * generation tests steer GenerateMap through the Random they pass in: a seed for a whole map, a
 * script for chosen cells, or a source that records each bound it is asked for.
 */
#include "world/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_random.h"

namespace world {
namespace {

std::string Row(const MapCells& cells, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += CellOf(cells, column, row);
  return text;
}

// The first rows of the map, each cut to its first `width` cells.
std::vector<std::string> Rows(const MapCells& cells, int count, std::size_t width) {
  std::vector<std::string> rows;
  for (int row = 1; row <= count; ++row) rows.push_back(Row(cells, row).substr(0, width));
  return rows;
}

TEST(ParseMap, FollowsTheLineRules) {
  // 78 + 2 + 220 makes 300 characters, with the j in column 79, the last one kept, and the m in
  // column 80, the first one dropped.
  const std::string x300 = std::string(78, 'z') + "jm" + std::string(220, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;  // the first rows, four cells of each
  };
  const Case cases[] = {
      {"CR LF", "zj\r\nxz\r\n", {"zj..", "xz..", "...."}},
      {"CR only", "zj\rxz\r", {"zj..", "xz..", "...."}},
      {"LF only, as a Unix editor writes it", "zj\nxz\n", {"zj..", "xz..", "...."}},
      {"a lone LF ends a line amid CR LF ones", "z\nj\r\nx", {"z...", "j...", "x..."}},
      {"LF CR is two line ends", "z\n\rj", {"z...", "....", "j..."}},
      {"CR LF LF is two line ends", "z\r\n\nj", {"z...", "....", "j..."}},
      {"empty lines", "\r\n\r\nz\r\n", {"....", "....", "z..."}},
      {"odd characters read as empty", "mzjx.MZ# 9?\r\n", {"mzjx", "....", "...."}},
      {"byte 26 ends the text",
       "zj\r\nxz\x1a"
       "jj\r\nzz\r\n",
       {"zj..", "xz..", "...."}},
      {"byte 26 first",
       "\x1a"
       "zz\r\n",
       {"....", "....", "...."}},
      {"empty text", "", {"....", "....", "...."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(ParseMap(c.text), 3, 4), c.rows) << c.what;
  }
  MapCells long_lines = ParseMap(x300 + "\r\nx\r\n");
  EXPECT_EQ(Row(long_lines, 1), std::string(78, 'z') + "j") << "characters past the 79th";
  EXPECT_EQ(Row(long_lines, 2), "x" + std::string(78, '.'));
}

TEST(ParseMap, ShortLinesAndShortTextsGiveEmptyCellsAndRowsPast49AreIgnored) {
  std::string text;
  for (int row = 0; row < 10; ++row) text += "zz\r\n";
  MapCells cells = ParseMap(text);
  EXPECT_EQ(Row(cells, 10), "zz" + std::string(77, '.'));
  EXPECT_EQ(Row(cells, 11), std::string(79, '.'));
  EXPECT_EQ(Row(cells, 49), std::string(79, '.'));
  std::string fifty;
  // Rows 1 to 49 hold xxx and only row 50 holds jjj, so a reader that ran on into its last row
  // would show it in row 49.
  for (int row = 1; row <= 50; ++row) fifty += std::string(row == 50 ? "jjj" : "xxx") + "\r\n";
  EXPECT_EQ(Row(ParseMap(fifty), 49), "xxx" + std::string(76, '.'));
}

// A file is read in pieces: where they split, even between a CR and its LF, changes nothing.
TEST(MapReader, ThePiecesTheTextComesInChangeNothing) {
  std::string text;
  for (int row = 1; row <= 60; ++row) {
    // Index 6 of the pattern is a line feed, so lines also break inside: with row 1, at columns 6,
    // 13, 20 and so on.
    for (int column = 0; column < 50 + row; ++column) text += "zjxm.q\n"[(row * column) % 7];
    // The next line starts with index 0, a z, so a bare CR here has no LF after it to take along.
    text += row % 3 == 0 ? "\r" : "\r\n";
  }
  MapCells whole = ParseMap(text);
  // Pieces of one byte part every CR from its LF, so the reader must remember the CR from one Read
  // to the next.
  for (std::size_t piece : {1u, 2u, 3u, 7u, 80u, 81u, 82u, 4096u}) {
    MapReader reader;
    for (std::size_t at = 0; at < text.size() && !reader.Complete(); at += piece) {
      reader.Read(std::string_view(text).substr(at, piece));
    }
    EXPECT_EQ(reader.Cells(), whole) << "pieces of " << piece;
  }
}

TEST(MapReader, IsCompleteAfterRow49OrTheEndMark) {
  MapReader reader;
  for (int row = 1; row <= 48; ++row) reader.Read("z\r\n");
  EXPECT_FALSE(reader.Complete());
  // The CR alone takes the count of ended rows from 48 to 49; the reader does not wait for an LF.
  reader.Read("z\r");
  EXPECT_TRUE(reader.Complete());
  MapReader ended;
  ended.Read("zz\x1a");
  EXPECT_TRUE(ended.Complete());
}

// Repeats the border and the three inner walls of GenerateMap by hand, so a change to either
// layout must be made in both places.
bool FixedWall(int column, int row) {
  return column == 1 || column == kColumns || row == 1 || row == kRows ||
         (row == 24 && column >= 39) || (column == 26 && row <= 24) ||
         (row == 36 && column >= 19 && column <= 59);
}

TEST(GenerateMap, AWalledMapWithTheFixedInnerWalls) {
  support::ScriptedRandom random(7);
  MapCells cells = GenerateMap(random);
  int inner[5] = {};
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      if (FixedWall(column, row)) {
        EXPECT_EQ(CellOf(cells, column, row), kWall) << column << ":" << row;
      } else {
        ++inner[std::string_view(".zjxm").find(CellOf(cells, column, row))];
      }
    }
  }
  // Of the 77 * 47 = 3619 cells inside the border, the inner walls cover 104. The default odds
  // leave about 3360 of the other 3515 empty and make about 88 food, so both limits leave wide
  // room for chance.
  EXPECT_GT(inner[0], 3000);  // empty
  EXPECT_GT(inner[2], 40);    // food, one cell in forty
  EXPECT_EQ(inner[3], 0);     // no corpses
}

TEST(GenerateMap, DrawsColumnsOuterAndOnlyForInnerCells) {
  // Cell (2, 2) is the first inner cell: 1 (food). Cell (2, 3): 0, then 1 (ant). Cell (2, 4):
  // 0, 0, 1 (wall). Then everything empty.
  support::ScriptedRandom random;
  random.Script({1, 0, 1, 0, 0, 1});
  // The three hits fall in successive rows of column 2; were rows the outer loop, the ant would
  // land on (3, 2) instead.
  MapCells cells = GenerateMap(random);
  EXPECT_EQ(CellOf(cells, 2, 2), kFood);
  EXPECT_EQ(CellOf(cells, 2, 3), kAnt);
  EXPECT_EQ(CellOf(cells, 2, 4), kWall);
}

// Draws nothing but zeros, and keeps the bound of every draw.
class BoundsOfDraws final : public Random {
 public:
  BoundsOfDraws() : Random(0) { HoldForScript(); }
  std::vector<uint16_t> bounds;

 private:
  // Only a draw of 1 makes something of a cell, so answering 0 makes each cell go on to its last
  // draw.
  std::optional<uint16_t> Scripted(uint16_t n) override {
    bounds.push_back(n);
    return 0;
  }
};

TEST(GenerateMap, DrawsEachInnerCellByTheOdds) {
  // The default odds for ants and walls are both 100, so only the second set, with three different
  // bounds, can show those two draws swapped.
  for (MapOdds odds : {MapOdds{}, MapOdds{2, 65535, 7}}) {
    BoundsOfDraws random;
    MapCells cells = GenerateMap(random, odds);
    // A draw of 0 makes nothing, so every inner cell takes all three draws.
    ASSERT_EQ(random.bounds.size(), 3u * (kColumns - 2) * (kRows - 2));
    // The bounds come in threes, 3 * 77 * 47 = 10857 in all: cells that the fixed walls later
    // cover are drawn too. The size is asserted first, which keeps i + 2 inside the vector.
    for (std::size_t i = 0; i < random.bounds.size(); i += 3) {
      ASSERT_EQ(random.bounds[i], odds.food);
      ASSERT_EQ(random.bounds[i + 1], odds.ants);
      ASSERT_EQ(random.bounds[i + 2], odds.walls);
    }
    EXPECT_EQ(CellOf(cells, 2, 2), kEmpty);
  }
}

TEST(FormatMap, WritesRowsOfCellCodesThatReadBackAsTheSameMap) {
  support::ScriptedRandom random(11);
  MapCells cells = GenerateMap(random);
  std::string text = FormatMap(cells);
  // 49 rows of 79 codes and a CR LF: 49 * 81 = 3969.
  ASSERT_EQ(text.size(), 3969u);
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(text.substr(static_cast<std::size_t>((row - 1) * 81), 81), Row(cells, row) + "\r\n");
  }
  EXPECT_EQ(ParseMap(text), cells);
}

}  // namespace
}  // namespace world
