/*
 * Checks the title, the plot and the side panel against figures worked out by hand. The fixture
 * feeds a RunWatch directly, without a simulation, and the panel tests read back the cells that
 * DrawSidePanel left in the console's test state. That state is shared between tests, so it is
 * reset before and after each one.
 */
#include "watch/status_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/panel.h"
#include "console/screen.h"
#include "console/testing.h"

namespace driver {
namespace {

using console::testing::PanelCellAt;

// The expected colours are written out here rather than taken from kSpeciesColour, so a change to
// that table shows up as a failure.
constexpr uint8_t kRed = 4;
constexpr uint8_t kBlue = 1;

// A watch fed with the counts of turns, as a run's walks would give them; no ant is left after
// any of them, so nobody died.
class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override { console::testing::Reset(); }
  void TearDown() override { console::testing::Reset(); }

  void Turn(uint64_t turn, uint32_t red, uint32_t blue) {
    TurnCounts counts;
    // Entry 0 belongs to no species; red is 1 and blue is 2.
    counts.living = {0, red, blue};
    watch_.TurnWalked(turn, counts, nobody_);
  }

  // Reads cells first to last of a row, both included. The cast to char suits only rows of plain
  // text, as a braille glyph doesn't fit in one.
  static std::string PanelText(uint8_t row, uint8_t first = 1,
                               uint8_t last = console::kPanelColumns) {
    std::string text;
    for (uint8_t column = first; column <= last; ++column) {
      text += static_cast<char>(PanelCellAt(column, row).glyph);
    }
    return text;
  }

  ants::Population nobody_;
  // Declared after nobody_, which it is built from.
  RunWatch watch_{nobody_, kPlotTurns};
};

TEST_F(StatusTest, TheTitleSaysTheTurnAndTheLivingOrSinceWhenNoneLive) {
  // Before any turn the watch has nobody living, yet the title gives zeros rather than an
  // extinction.
  EXPECT_EQ(StatusTitle(watch_, true), "Tarvolin: turn 0, red 0, blue 0, paused");
  Turn(12, 40, 38);
  EXPECT_EQ(StatusTitle(watch_, false), "Tarvolin: turn 12, red 40, blue 38");
  EXPECT_EQ(StatusTitle(watch_, true), "Tarvolin: turn 12, red 40, blue 38, paused");
  // One species gone is not extinction while the other still has an ant.
  Turn(13, 0, 1);
  EXPECT_EQ(StatusTitle(watch_, false), "Tarvolin: turn 13, red 0, blue 1");
  Turn(14, 0, 0);
  // A second turn with none alive must not move the extinction from turn 14 to 15.
  Turn(15, 0, 0);
  EXPECT_EQ(StatusTitle(watch_, false), "Tarvolin: turn 15, extinct since turn 14");
  EXPECT_EQ(StatusTitle(watch_, true), "Tarvolin: turn 15, extinct since turn 14, paused");
}

char32_t Braille(unsigned dots) {
  return static_cast<char32_t>(0x2800 + dots);
}

// The plot's last column, top row first.
std::vector<char32_t> LastColumn(const PlotCells& plot) {
  std::vector<char32_t> column;
  for (const auto& row : plot) column.push_back(row[console::kPanelColumns - 1]);
  return column;
}

// Spells out a column as runs of equal cells, top first: {5, blank}, {1, a}, {6, b} makes twelve
// rows.
std::vector<char32_t> Rows(std::initializer_list<std::pair<int, char32_t>> runs) {
  std::vector<char32_t> rows;
  for (auto [count, glyph] : runs) rows.insert(rows.end(), static_cast<std::size_t>(count), glyph);
  return rows;
}

TEST_F(StatusTest, APlotFillsEachTurnFromTheBottomToItsShareOfTheTop) {
  constexpr char32_t kBlank = U' ';
  constexpr unsigned kLeft = 0x47;   // the four dots of the left column
  constexpr unsigned kRight = 0xB8;  // and of the right one
  struct Case {
    const char* what;
    std::vector<uint32_t> counts;
    uint32_t top;
    std::vector<char32_t> lastColumn;
  };
  // The expected columns follow from 48 dots over twelve rows. With a top of 48 a count is its own
  // number of dots: 25 fills six cells from the bottom and lights one dot in the seventh, leaving
  // five blank. A single count lands in the right-hand dots, and a second one pushes it to the
  // left.
  const Case cases[] = {
      {"no turn yet", {}, 0, Rows({{kPlotRows, kBlank}})},
      {"the top fills the newest turn's column", {48}, 48, Rows({{kPlotRows, Braille(kRight)}})},
      {"one of 48 is the bottom dot", {1}, 48, Rows({{kPlotRows - 1, kBlank}, {1, Braille(0x80)}})},
      {"any count above 0 shows", {1}, 3871, Rows({{kPlotRows - 1, kBlank}, {1, Braille(0x80)}})},
      {"a share is rounded up",
       {25},
       48,
       Rows({{5, kBlank}, {1, Braille(0x80)}, {6, Braille(kRight)}})},
      {"none is nothing", {48, 0}, 48, Rows({{kPlotRows, Braille(kLeft)}})},
      {"two turns to a cell, the older on the left",
       {48, 24},
       48,
       Rows({{6, Braille(kLeft)}, {6, Braille(0xFF)}})},
      {"only the last turns are shown", std::vector<uint32_t>(kPlotTurns, 0), 48,
       Rows({{kPlotRows, kBlank}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastColumn(PlotOf(c.counts, c.top)), c.lastColumn) << c.what;
  }
  // One turn more than the plot spans: the 48 at the front must drop out and leave only zeros.
  std::vector<uint32_t> older(kPlotTurns + 1, 0);
  older.front() = 48;
  PlotCells plot = PlotOf(older, 48);
  for (const auto& row : plot) {
    for (char32_t glyph : row) EXPECT_EQ(glyph, kBlank) << "a turn older than the plot shows";
  }
  // With exactly as many turns as the plot spans, the first lands in the left dots of column 0,
  // and a full count reaches the top row.
  std::vector<uint32_t> oldest(kPlotTurns, 0);
  oldest.front() = 48;
  EXPECT_EQ(PlotOf(oldest, 48)[0][0], Braille(kLeft)) << "the oldest turn shown is on the left";
}

TEST_F(StatusTest, ThePanelShowsTheFiguresInTheSpeciesColoursAndTheState) {
  // Red lives at 40, 80 and 120 and blue stays at 12, so the common top is 120.
  for (uint32_t turn = 1; turn <= 3; ++turn) Turn(turn, 40 * turn, 12);
  DrawSidePanel(watch_, false);
  EXPECT_EQ(PanelText(1), "turn 3" + std::string(17, ' '));
  // Figures end in columns 14 and 21 of 23, which leaves two blanks at the end of the row.
  EXPECT_EQ(PanelText(3), "           red   blue  ");
  EXPECT_EQ(PanelText(4), "living     120     12  ");
  // Only the label is compared, since the fixture sets no births or deaths.
  EXPECT_EQ(PanelText(5, 1, 6), "born  ");
  EXPECT_EQ(PanelText(6, 1, 6), "died  ");
  EXPECT_EQ(PanelCellAt(14, 4).colour, kRed);
  EXPECT_EQ(PanelCellAt(21, 4).colour, kBlue);
  EXPECT_EQ(PanelCellAt(1, 4).colour, console::kNormalColour);
  EXPECT_EQ(PanelText(8), "running" + std::string(16, ' '));
  EXPECT_EQ(PanelText(11), "last 46 turns, top 120 ");
  // The last cell of each plot holds turns 2 and 3. Red's turn 3 is the top and fills its dots
  // of the plot's twelve rows, turn 2 eight of them; blue's 12 of 120 are five dots of 48.
  for (uint8_t row = 12; row <= 23; ++row) {
    EXPECT_EQ(PanelCellAt(console::kPanelColumns, row).glyph, Braille(row < 16 ? 0xB8 : 0xFF))
        << int{row};
    EXPECT_EQ(PanelCellAt(console::kPanelColumns, row).colour, kRed) << int{row};
  }
  // Five dots are one full cell and one dot above it. Turns 2 and 3 both have them, so row 35
  // shows the bottom dot on each side, 0x40 | 0x80 = 0xC0, and row 34 stays blank.
  EXPECT_EQ(PanelCellAt(console::kPanelColumns, 35).glyph, Braille(0xC0));
  EXPECT_EQ(PanelCellAt(console::kPanelColumns, 36).glyph, Braille(0xFF));
  EXPECT_EQ(PanelCellAt(console::kPanelColumns, 36).colour, kBlue);
  EXPECT_EQ(PanelCellAt(console::kPanelColumns, 36).standIn, '#');
  EXPECT_EQ(PanelCellAt(console::kPanelColumns, 34).glyph, U' ');
}

TEST_F(StatusTest, TheStateTakesTwoRowsWhenItDoesNotFitInOne) {
  // Blue still lives in turn 211, so the extinction dates from 212.
  Turn(211, 0, 3);
  Turn(212, 0, 0);
  DrawSidePanel(watch_, false);
  // At 22 characters the text fits the 23 columns, and the second row stays empty.
  EXPECT_EQ(PanelText(8), "extinct since turn 212 ");
  EXPECT_EQ(PanelText(9), std::string(23, ' '));
  DrawSidePanel(watch_, true);
  // "paused, " makes it 30 characters. The last blank within reach comes after "since", so "turn
  // 212" moves down whole.
  EXPECT_EQ(PanelText(8), "paused, extinct since  ");
  EXPECT_EQ(PanelText(9), "turn 212" + std::string(15, ' '));
}

}  // namespace
}  // namespace driver
