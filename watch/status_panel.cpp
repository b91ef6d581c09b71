/*
 * Turns what a RunWatch has recorded into a window title and a side panel of text and braille
 * plots, written through the console panel functions. ShowTurn feeds the latest turn to the watch
 * and then redraws; the other entry points redraw from what the watch already holds. DrawSidePanel
 * clears the panel, writes the figures and the state, and passes both species' recent counts with
 * one common top through PlotOf to DrawPlot. Species are numbered 1 and 2, so tables indexed by
 * species carry an unused or label entry at 0.
 */
#include "watch/status_panel.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "watch/cell_picture.h"

namespace driver {
namespace {

// A braille cell is four dots high, so twelve rows of cells give 48 steps of height.
constexpr int kDotRows = 4 * kPlotRows;
// The braille glyph without dots; adding a mask of dot bits to it gives the glyph that shows those
// dots.
constexpr char32_t kBraille = 0x2800;
// The dots of a braille cell by row, top first, in its left and its right column.
constexpr uint8_t kLeftDots[4] = {0x01, 0x02, 0x04, 0x40};
constexpr uint8_t kRightDots[4] = {0x08, 0x10, 0x20, 0x80};

// Where the parts of the panel go, by row.
constexpr uint8_t kTurnRow = 1;
constexpr uint8_t kHeadingRow = 3;
constexpr uint8_t kLivingRow = 4;
constexpr uint8_t kBornRow = 5;
constexpr uint8_t kDiedRow = 6;
constexpr uint8_t kStateRow = 8;
constexpr uint8_t kStateRows = 2;
constexpr uint8_t kPlotHeadingRow = 11;
// Indexed by species. With twelve rows each the plots take rows 12 to 23 and 25 to 36, which
// leaves row 24 blank between them.
constexpr uint8_t kPlotRow[3] = {0, 12, 25};
constexpr uint8_t kPlotLegendRow = 38;
// Each species' figures end in its own column.
constexpr uint8_t kFigureColumn[3] = {1, 8, 15};
// Equals the distance between the starts in kFigureColumn, so right-aligned figures end in columns
// 14 and 21.
constexpr std::size_t kFigureWidth = 7;

// Text already as wide as the field or wider comes back uncut.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string Number(uint64_t value) {
  return std::to_string(value);
}

void WriteFigures(uint8_t row, std::string_view label, const SpeciesCounts& counts) {
  console::WritePanelText(kFigureColumn[0], row, label, console::kNormalColour);
  for (std::size_t species = 1; species <= 2; ++species) {
    console::WritePanelText(kFigureColumn[species], row,
                            RightAligned(Number(counts[species]), kFigureWidth),
                            kSpeciesColour[species]);
  }
}

// Without colour each species' heading and plot are named with its glyph.
std::string SpeciesName(std::size_t species) {
  std::string name = species == 1 ? "red" : "blue";
  if (!console::ColoursShown()) name += std::string(" ") + kSpeciesGlyph[species];
  return name;
}

void WriteHeadings() {
  for (std::size_t species = 1; species <= 2; ++species) {
    console::WritePanelText(kFigureColumn[species], kHeadingRow,
                            RightAligned(SpeciesName(species), kFigureWidth),
                            kSpeciesColour[species]);
  }
}

void WritePlotLegend() {
  if (console::ColoursShown()) return;
  console::WritePanelText(1, kPlotLegendRow, std::string(1, kSpeciesGlyph[1]) + " red: upper plot",
                          console::kNormalColour);
  console::WritePanelText(1, kPlotLegendRow + 1,
                          std::string(1, kSpeciesGlyph[2]) + " blue: lower plot",
                          console::kNormalColour);
}

// Extinction outlasts the pause in the text: both give "paused, extinct since turn 212", which is
// 30 characters and the reason the state has two rows.
std::string StateText(const RunWatch& watch, bool paused) {
  std::string extinct;
  if (watch.ExtinctSince()) extinct = "extinct since turn " + Number(*watch.ExtinctSince());
  if (paused) return extinct.empty() ? "paused" : "paused, " + extinct;
  return extinct.empty() ? "running" : extinct;
}

// The text over as many rows as it needs, up to `rows`, broken between words.
void WriteWrapped(uint8_t row, uint8_t rows, std::string_view text) {
  while (!text.empty() && rows-- > 0) {
    // What is left fits in this row unless it is longer than the panel is wide.
    std::size_t end = text.size();
    if (end > console::kPanelColumns) {
      // The search starts one position past the last column, so a word that ends exactly at the
      // panel's edge stays on the row.
      std::size_t blank = text.rfind(' ', console::kPanelColumns);
      end = blank == std::string_view::npos ? console::kPanelColumns : blank;
    }
    console::WritePanelText(1, row++, text.substr(0, end), console::kNormalColour);
    // Drops the blank at the break too, so the next row starts with a word. The last piece has no
    // blank after it, hence the min.
    text.remove_prefix(std::min(text.size(), end + 1));
  }
}

// Dots lit from the bottom of a column of the plot: the count's share of `top`, rounded up.
int DotsOf(uint32_t count, uint32_t top) {
  if (top == 0) return 0;
  return static_cast<int>((uint64_t{count} * kDotRows + top - 1) / top);
}

// In a terminal that takes no braille: the fuller cells as "#", the others as ".".
char StandInOf(char32_t glyph) {
  return std::popcount(static_cast<unsigned>(glyph - kBraille)) >= 4 ? '#' : '.';
}

// Keeps the order of Recent(), which PlotOf takes as oldest first.
std::vector<uint32_t> RecentOf(const RunWatch& watch, std::size_t species) {
  std::vector<uint32_t> counts;
  for (const SpeciesCounts& turn : watch.Recent()) counts.push_back(turn[species]);
  return counts;
}

// Taken over both species, so that the heights of the two plots can be compared. It is 0 when no
// turn is recorded, which DotsOf allows for.
uint32_t HighestOf(const RunWatch& watch) {
  uint32_t highest = 0;
  for (const SpeciesCounts& turn : watch.Recent()) highest = std::max({highest, turn[1], turn[2]});
  return highest;
}

void DrawPlot(uint8_t firstRow, const PlotCells& plot, uint8_t colour) {
  for (int row = 0; row < kPlotRows; ++row) {
    for (int column = 0; column < console::kPanelColumns; ++column) {
      char32_t glyph = plot[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // A blank is not written, so an earlier plot would show through here if the panel weren't
      // cleared first.
      if (glyph == U' ') continue;
      // The plot counts from 0, the panel's columns from 1.
      console::SetPanelCell(static_cast<uint8_t>(column + 1), static_cast<uint8_t>(firstRow + row),
                            console::PanelCell{glyph, colour, StandInOf(glyph)});
    }
  }
}

}  // namespace

std::string StatusTitle(const RunWatch& watch, bool paused) {
  const TurnFigures& figures = watch.Last();
  std::string title = "Tarvolin: turn " + Number(figures.turn);
  if (watch.ExtinctSince()) {
    title += ", extinct since turn " + Number(*watch.ExtinctSince());
  } else {
    title += ", red " + Number(figures.living[1]) + ", blue " + Number(figures.living[2]);
  }
  if (paused) title += ", paused";
  return title;
}

PlotCells PlotOf(const std::vector<uint32_t>& counts, uint32_t top) {
  // Must start at zero, since dots are only ever added to it with |=.
  std::array<std::array<uint8_t, console::kPanelColumns>, kPlotRows> dots{};
  std::size_t shown = std::min(counts.size(), kPlotTurns);
  // Skips the turns too old to show.
  const uint32_t* count = counts.data() + counts.size() - shown;
  // Fewer turns than the plot spans are pushed to the right: two counts with a span of 46 take
  // indexes 44 and 45, the left and right dots of the last column.
  for (std::size_t index = kPlotTurns - shown; index < kPlotTurns; ++index) {
    int lit = DotsOf(*count++, top);
    std::size_t column = index / 2;
    const uint8_t* dotOfRow = index % 2 == 0 ? kLeftDots : kRightDots;
    for (int fromBottom = 0; fromBottom < lit; ++fromBottom) {
      // Dot rows count from the top. With 48 of them the first dot lit is row 47, which is cell
      // row 11 and the lowest entry of the dot table.
      int dotRow = kDotRows - 1 - fromBottom;
      dots[static_cast<std::size_t>(dotRow / 4)][column] |= dotOfRow[dotRow % 4];
    }
  }
  PlotCells plot;
  for (std::size_t row = 0; row < kPlotRows; ++row) {
    for (std::size_t column = 0; column < console::kPanelColumns; ++column) {
      // An empty cell becomes a plain blank rather than the dotless braille glyph, because
      // DrawPlot tests for the blank.
      plot[row][column] = dots[row][column] == 0 ? U' ' : kBraille + dots[row][column];
    }
  }
  return plot;
}

void DrawSidePanel(const RunWatch& watch, bool paused) {
  const TurnFigures& figures = watch.Last();
  // Has to come first: DrawPlot leaves blank cells untouched.
  console::ClearPanel();
  console::WritePanelText(1, kTurnRow, "turn " + Number(figures.turn), console::kNormalColour);
  WriteHeadings();
  WriteFigures(kLivingRow, "living", figures.living);
  WriteFigures(kBornRow, "born", figures.born);
  WriteFigures(kDiedRow, "died", figures.died);
  WriteWrapped(kStateRow, kStateRows, StateText(watch, paused));
  uint32_t top = HighestOf(watch);
  console::WritePanelText(1, kPlotHeadingRow,
                          "last " + Number(kPlotTurns) + " turns, top " + Number(top),
                          console::kNormalColour);
  for (std::size_t species = 1; species <= 2; ++species) {
    DrawPlot(kPlotRow[species], PlotOf(RecentOf(watch, species), top), kSpeciesColour[species]);
  }
  WritePlotLegend();
}

// Holds the simulation by reference, so the simulation must outlive the display.
StatusDisplay::StatusDisplay(const Simulation& simulation, bool panel)
    : simulation_(simulation), watch_(simulation.World().population, kPlotTurns), panel_(panel) {}

void StatusDisplay::ShowTurn() {
  // The one place that feeds the watch, so call ShowTurn once for each turn walked; redrawing
  // while paused adds no turn to the plots.
  watch_.TurnWalked(simulation_.TurnsRun(), simulation_.LastTurn(), simulation_.World().population);
  Show(false);
}

void StatusDisplay::ShowPaused() {
  Show(true);
}

void StatusDisplay::ShowEnded() {
  // Passes false, so a run ended from a pause doesn't keep ", paused" in its title.
  console::SetWindowTitle(StatusTitle(watch_, false));
  console::ClearPanel();
}

void StatusDisplay::Show(bool paused) {
  console::SetWindowTitle(StatusTitle(watch_, paused));
  if (panel_) DrawSidePanel(watch_, paused);
}

}  // namespace driver
