// The simulation driver: start-up, the main loop, the turn cycle, the food drop, inspect mode,
// the turn log and shutdown.
#pragma once

#include <cstdint>
#include <optional>

#include "ants/ant.h"
#include "console/console.h"

namespace driver {

// How this run was asked for on the command line.
struct RunSettings {
  bool headless = false;
  uint16_t delayMilliseconds = 750;
  std::optional<uint64_t> turnLimit;
};
extern RunSettings Settings;

extern ants::AntNode* ListCursor;
extern ants::AntNode* ListPrevious;
extern char LastKey;
extern uint8_t CursorX;
extern uint8_t CursorY;
extern uint8_t FoodToPlace;
extern uint8_t FoodFails;
extern console::TextFile TurnLog;
extern uint64_t TurnsRun;

void StartUp();
// Returns when the run is to end: the user quit, or the turn limit was reached.
void MainLoop();
[[noreturn]] void Shutdown();

void RunTurn();
void DropFood();
void InspectMode();

inline constexpr const char* kTurnLogName = "zazn.txt";
void OpenTurnLog();
void LogAnt(const ants::Ant& ant);
void LogTurnEnd();
void CloseTurnLog();

}  // namespace driver
