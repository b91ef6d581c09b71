/*
 * Lets the user look around the paused map by keyboard. InspectMode shows a prompt, then obeys
 * keys until one comes that is not w, a, d, x or i, and leaves that key in LastKey for its caller.
 * CursorX and CursorY hold the cell that the moves change and that the info line describes.
 */
#include "console/console.h"
#include "driver/ant_state_text.h"
#include "driver/driver.h"
#include "world/world.h"

namespace driver {

char LastKey = 0;
uint8_t CursorX = 0;
uint8_t CursorY = 0;

namespace {

void MoveInspectCursor(char key) {
  switch (key) {
    case 'w':
      // Cells count from 1, and a move over the edge is dropped without touching the screen.
      if (CursorY <= 1) return;
      --CursorY;
      break;
    case 'a':
      if (CursorX <= 1) return;
      --CursorX;
      break;
    case 'd':
      if (CursorX >= world::kColumns) return;
      ++CursorX;
      break;
    case 'x':
      if (CursorY >= world::kRows) return;
      ++CursorY;
      break;
    default:
      return;
  }
  console::PlaceCursor(CursorX, CursorY);
}

void ShowInfoLine() {
  const ants::Ant* ant = world::AntAt(CursorX, CursorY);
  if (ant == nullptr) return;
  console::PlaceCursor(1, 1);
  console::SetTextColour(6);
  console::WriteText(FormatAntState(*ant, "  odstup:").View());
  console::EndLine();
}

bool InspectKey(char key) {
  return key == 'w' || key == 'a' || key == 'd' || key == 'x' || key == 'i';
}

}  // namespace

void InspectMode() {
  console::PlaceCursor(35, 49);
  // The prompt's 14 characters fill columns 35 to 48, so the screen's cursor already stands here.
  CursorX = 49;
  CursorY = 49;
  console::SetTextColour(4);
  console::WriteText("-> Quit(q)? <-");
  // The key that stopped the run only opens the mode.
  LastKey = console::GetKey();
  LastKey = console::GetKey();
  while (InspectKey(LastKey)) {
    if (LastKey == 'i') {
      ShowInfoLine();
    } else {
      MoveInspectCursor(LastKey);
    }
    LastKey = console::GetKey();
  }
}

}  // namespace driver
