#include "watch/inspect.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "simulation/ant_state_text.h"

namespace driver {
namespace {

// Every entry to the mode starts the cursor here.
constexpr uint8_t kCursorStartColumn = 49;
constexpr uint8_t kCursorStartRow = 49;

struct InspectCursor {
  uint8_t column = kCursorStartColumn;
  uint8_t row = kCursorStartRow;
};

// One key press: a key without a character comes as 0 followed by its scan code, which is read
// with it.
char ReadKeyPress() {
  char key = console::GetKey();
  if (key == 0) console::GetKey();
  return key;
}

void MoveInspectCursor(InspectCursor& cursor, char key) {
  switch (key) {
    case 'w':
      if (cursor.row <= 1) return;
      --cursor.row;
      break;
    case 'a':
      if (cursor.column <= 1) return;
      --cursor.column;
      break;
    case 'd':
      if (cursor.column >= world::kColumns) return;
      ++cursor.column;
      break;
    case 'x':
      if (cursor.row >= world::kRows) return;
      ++cursor.row;
      break;
    default:
      return;
  }
  console::PlaceCursor(cursor.column, cursor.row);
}

void ShowInfoLine(const ants::Grid& grid, const InspectCursor& cursor) {
  const ants::Ant* ant = grid.AntAt(cursor.column, cursor.row);
  if (ant == nullptr) return;
  console::PlaceCursor(1, 1);
  console::SetTextColour(6);
  console::WriteText(FormatAntState(*ant, AntStateLine::Screen).View());
  console::EndLine();
}

bool InspectKey(char key) {
  return key == 'w' || key == 'a' || key == 'd' || key == 'x' || key == 'i';
}

}  // namespace

char InspectMode(const ants::Grid& grid) {
  console::PlaceCursor(35, 49);
  InspectCursor cursor;
  console::SetTextColour(4);
  console::WriteText("-> Quit(q)? <-");
  // The key that stopped the run only opens the mode.
  ReadKeyPress();
  char key = ReadKeyPress();
  while (InspectKey(key)) {
    if (key == 'i') {
      ShowInfoLine(grid, cursor);
    } else {
      MoveInspectCursor(cursor, key);
    }
    key = ReadKeyPress();
  }
  return key;
}

}  // namespace driver
