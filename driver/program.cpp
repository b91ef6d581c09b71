#include "driver/program.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ants/rules_text.h"
#include "console/keyboard.h"
#include "console/run_time_error.h"
#include "console/screen.h"
#include "experiment/experiment.h"
#include "simulation/listing.h"
#include "simulation/simulation.h"
#include "watch/cell_picture.h"
#include "watch/inspect.h"
#include "watch/screen_painter.h"

namespace driver {
namespace {

uint32_t ClockSeed() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  auto bits = static_cast<uint64_t>(ticks);
  // Folds the upper half into the lower one, so the bits that narrowing drops still affect the
  // seed.
  return static_cast<uint32_t>(bits ^ (bits >> 32));
}

// Without colour the title names the glyph of each species.
std::string SpeciesLegend() {
  return std::string("Ants: ") + kSpeciesGlyph[1] + " species 1 (red), " + kSpeciesGlyph[2] +
         " species 2 (blue)";
}

void ShowTitle() {
  console::ClearScreen();
  console::PlaceCursor(28, 20);
  console::WriteText("Tarvolin");
  for (const ScreenLine& line : TitleScreenHelp()) {
    console::PlaceCursor(line.column, line.row);
    console::WriteText(line.text);
  }
  if (!console::ColoursShown()) {
    console::PlaceCursor(15, 33);
    console::WriteText(SpeciesLegend());
  }
  // Enter is echoed right after the title, as before the help was shown.
  console::PlaceCursor(36, 20);
  console::WaitForEnter();
}

void ShowListing(const ants::Population& population) {
  console::ClearScreen();
  console::SetTextColour(6);
  population.ForEach([](const ants::Ant& ant) {
    console::WriteText(ListingLine(ant));
    console::EndLine();
  });
}

// A headless run has no screen; its listing goes to standard output instead.
void PrintListing(const ants::Population& population) {
  PrintToStandardOutput(ListingText(population));
}

ExperimentSettings ExperimentSettingsOf(const CommandLine& line) {
  ExperimentSettings settings;
  static_cast<ExperimentOptions&>(settings) = line;
  settings.seeds = *line.seeds;
  settings.turnLimit = line.turnLimit;
  settings.stopWhen = line.stopWhen;
  settings.rules = line.rules;
  settings.arguments = line.arguments;
  return settings;
}

// "tarvolin: 120 turns, 4 red and 7 blue ants survive with energy above 0": what a person
// watching wants to keep of the run once its screen is gone. The listing also shows the ants
// that died in the last turn, which stay listed until a next turn's walk, so the line says
// which ants it counts.
std::string OutcomeLine(const Simulation& simulation) {
  uint32_t survivors[3] = {0, 0, 0};
  simulation.World().population.ForEach([&](const ants::Ant& ant) {
    if (ant.energy() > 0) ++survivors[ant.species];
  });
  return "tarvolin: " + std::to_string(simulation.TurnsRun()) + " turns, " +
         std::to_string(survivors[1]) + " red and " + std::to_string(survivors[2]) +
         " blue ants survive with energy above 0";
}

[[noreturn]] void RunInteractive(Simulation& simulation, const CommandLine& commandLine) {
  ScreenPainter painter;
  ShowTitle();
  simulation.Start(&painter);
  RedrawWorld(simulation.World().grid);
  StatusDisplay status(simulation, !commandLine.noPanel);
  MainLoop(simulation, commandLine.delayMilliseconds, &status);
  status.ShowEnded();
  simulation.CloseLog();
  console::AnnounceOutcome(OutcomeLine(simulation));
  ShowListing(simulation.World().population);
  console::WaitForEnter();
  simulation.World().population.Release();
  console::RestoreNormalColour();
  console::ExitProgram(0);
}

[[noreturn]] void RunHeadless(Simulation& simulation, uint16_t delay) {
  simulation.Start();
  MainLoop(simulation, delay);
  simulation.CloseLog();
  PrintListing(simulation.World().population);
  simulation.World().population.Release();
  console::ExitProgram(0);
}

}  // namespace

void PrintToStandardOutput(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    console::RunTimeError(console::kWriteError, "standard output", errno);
  }
}

void MainLoop(Simulation& simulation, uint16_t delay, StatusDisplay* status) {
  while (!simulation.Finished()) {
    if (console::KeyWaiting()) {
      if (status != nullptr) status->ShowPaused();
      char key = InspectMode(simulation.World().grid);
      RedrawWorld(simulation.World().grid);
      console::RepaintWholeScreen();
      if (console::UpperCase(key) == 'Q') return;
    } else {
      simulation.WalkTurn();
      if (status != nullptr) status->ShowTurn();
      console::Pause(delay);
      simulation.EndTurn();
    }
  }
}

void RunProgram(const CommandLine& commandLine) {
  if (commandLine.seeds) std::exit(RunExperiment(ExperimentSettingsOf(commandLine)));
  console::SelectBackEnd(commandLine.headless ? console::BackEnd::Headless
                                              : console::BackEnd::Terminal);
  // The seed line names the rules that differ from the defaults, so that it alone repeats the
  // run. A seed given on the command line is reported even when the terminal cannot be set up.
  std::string rules = ants::RuleOptions(commandLine.rules);
  if (commandLine.seed) console::AnnounceSeed(*commandLine.seed, rules);
  console::OpenConsole();
  uint32_t seed = commandLine.seed ? *commandLine.seed : ClockSeed();
  console::AnnounceSeed(seed, rules);
  Simulation simulation(
      {seed, commandLine.turnLimit, RunFiles{}, commandLine.stopWhen, commandLine.rules});
  if (commandLine.headless) RunHeadless(simulation, commandLine.delayMilliseconds);
  RunInteractive(simulation, commandLine);
}

}  // namespace driver
