// The status of a run beside its screen: the window title, and the side panel with the last
// turn's figures by species, the state of the run and a plot of both populations over the
// recent turns.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "console/panel.h"
#include "simulation/simulation.h"
#include "watch/run_watch.h"

namespace driver {

// The rows of each species' plot, and the turns it spans: two to a braille cell.
inline constexpr int kPlotRows = 12;
inline constexpr std::size_t kPlotTurns = 2 * std::size_t{console::kPanelColumns};

// "Tarvolin: turn 12, red 40, blue 38"; once no ant lives "Tarvolin: turn 300, extinct since
// turn 212"; either followed by ", paused" while inspect mode lasts.
std::string StatusTitle(const RunWatch& watch, bool paused);

using PlotCells = std::array<std::array<char32_t, console::kPanelColumns>, kPlotRows>;

// A plot of the last kPlotTurns counts, given oldest first, the newest in the right-hand dots of
// the last column. Each count is a column of braille dots filled from the bottom to its
// share of `top`, rounded up so that any count above 0 shows; a cell with no dot is a blank.
PlotCells PlotOf(const std::vector<uint32_t>& counts, uint32_t top);

// Draws the whole panel: the turn, the living, born and dead of each species in its colour, the
// state (running, paused, extinct since turn T), and a plot of each species over the recent
// turns, both scaled to the highest count they show.
void DrawSidePanel(const RunWatch& watch, bool paused);

// Everything beside the screen of an interactive run, kept up to date from its simulation.
class StatusDisplay {
 public:
  // Watches the simulation from the start of its run on; without `panel` only the title is set.
  StatusDisplay(const Simulation& simulation, bool panel);

  // Between a turn's walk and its pause, so that its figures reach the terminal with the turn's
  // picture, in the same write.
  void ShowTurn();
  // While inspect mode lasts.
  void ShowPaused();
  // The run is over: the panel goes, and the title keeps the figures of the last turn.
  void ShowEnded();

 private:
  void Show(bool paused);

  const Simulation& simulation_;
  RunWatch watch_;
  bool panel_;
};

}  // namespace driver
