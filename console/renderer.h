// The diff renderer: the escape sequences that bring a terminal from what it shows to what the
// virtual screen holds, touching only the cells that differ. Pure: bytes in a string, no I/O.
#pragma once

#include <string>

#include "console/console_state.h"

namespace console {

inline constexpr uint8_t kUnknownColour = 0xFE;
inline constexpr int kUnknown = -1;

// What the terminal shows, as far as the escapes sent so far tell. Coordinates 0-based.
struct ShownScreen {
  ScreenGrid cells{};
  bool known = false;  // false: contents unknown; the next render clears and redraws all
  int column = kUnknown;
  int row = kUnknown;
  uint8_t colour = kUnknownColour;
  int cursorVisible = kUnknown;
};

// More than the bytes of any one render: a clear, then for every cell a move, a colour change
// and its glyph, then the cursor.
inline constexpr std::size_t kLongestRender = std::size_t{kScreenColumns} * kScreenRows * 32 + 64;

// Blanks look alike whatever their colour, as only the foreground is ever set.
bool LooksAlike(Cell a, Cell b);

// Appends the bytes that make the terminal show `wanted` and records the result in `shown`.
// Autowrap must be off in the terminal.
void RenderScreen(const ScreenGrid& wanted, ShownScreen& shown, std::string& out);

// Appends the bytes that put the terminal's cursor at (column, row), 0-based, shown or hidden.
void RenderCursor(int column, int row, bool visible, ShownScreen& shown, std::string& out);

// The SGR foreground parameter of a cell colour in the 16-colour ANSI palette (39: default).
int AnsiForeground(uint8_t colour);

}  // namespace console
