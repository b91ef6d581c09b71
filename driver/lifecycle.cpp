/*
 * Carries a run from start to exit in three steps that must come in order: StartUp prepares the
 * console and the world, MainLoop runs turns and answers keys, and Shutdown lists the survivors
 * and ends the program. Settings decides in each whether there is a screen and a turn limit.
 */
#include <cerrno>
#include <cstdio>
#include <string>

#include "ants/ant.h"
#include "console/console.h"
#include "driver/driver.h"
#include "world/map_file.h"
#include "world/world.h"

namespace driver {

RunSettings Settings;

void StartUp() {
  console::OpenConsole();
  console::SeedRandomFromClock();
  world::SpeciesColour[1] = 4;
  world::SpeciesColour[2] = 1;
  console::ClearScreen();
  if (!Settings.headless) {
    console::PlaceCursor(28, 20);
    console::WriteText("Tarvolin");
    console::WaitForEnter();
  }
  // The ants are made from the map, so it is loaded first, and drawing waits for both.
  world::LoadWorld();
  ants::PopulateFromMap();
  world::RedrawWorld();
  OpenTurnLog();
}

// Without a limit this is false for good; a limit of 0 ends the loop before its first turn.
static bool TurnLimitReached() {
  return Settings.turnLimit && TurnsRun >= *Settings.turnLimit;
}

void MainLoop() {
  while (!TurnLimitReached()) {
    if (console::KeyWaiting()) {
      InspectMode();
      // Inspect mode writes over the map, so it is redrawn even when the key then quits.
      world::RedrawWorld();
      console::RepaintWholeScreen();
      if (console::UpperCase(LastKey) == 'Q') return;
    } else {
      RunTurn();
    }
  }
}

namespace {

std::string ListingLine(const ants::Ant& ant) {
  char line[64];
  std::snprintf(line, sizeof line, "druh: %u poloha: %u:%u samicka: %u vek: %u energie: %u",
                ant.species, ant.x, ant.y, ant.female, ant.age, ant.energy);
  return line;
}

// A headless run has no screen; its listing goes to standard output instead.
void WriteListingLine(const ants::Ant& ant) {
  std::string line = ListingLine(ant);
  if (Settings.headless) {
    std::printf("%s\n", line.c_str());
    return;
  }
  console::WriteText(line);
  console::EndLine();
}

void SurvivorsListing() {
  for (ListCursor = ants::Population.get(); ListCursor != nullptr;
       ListCursor = ListCursor->next.get()) {
    WriteListingLine(*ListCursor->ant);
  }
  // Output may sit in a buffer, so a failed write can first show up at this flush.
  if (Settings.headless && std::fflush(stdout) != 0) {
    console::RunTimeError(console::kWriteError, "standard output", errno);
  }
}

}  // namespace

void Shutdown() {
  CloseTurnLog();
  console::ClearScreen();
  console::SetTextColour(6);
  // The listing walks the population, so it comes before the release.
  SurvivorsListing();
  if (!Settings.headless) console::WaitForEnter();
  ants::ReleasePopulation();
  console::RestoreNormalColour();
  console::ExitProgram(0);
}

}  // namespace driver
