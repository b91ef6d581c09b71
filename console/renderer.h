// The diff renderer: the escape sequences that bring a terminal from what it shows to what the
// virtual screen holds, touching only the cells that differ. Pure: bytes in a string, no I/O.
#pragma once

#include <string>

#include "console/code_page_437.h"
#include "console/console_state.h"

namespace console {

inline constexpr uint8_t kUnknownColour = 0xFE;
inline constexpr int kUnknown = -1;

// What the terminal shows, as far as the escapes sent so far tell. Coordinates 0-based.
struct ShownScreen {
  // How the terminal takes characters. Beyond ASCII, a one-byte character set is sent nothing
  // but the bytes of typed characters echoed: the full block is a blank on a background of its
  // colour, the same look, and every other glyph beyond ASCII is "?".
  CharacterSet characterSet = CharacterSet::Utf8;
  // False when the user asked for no colour (NO_COLOR): no colour is ever sent, and a full block
  // in a one-byte character set is "#".
  bool colours = true;
  ScreenGrid cells{};
  bool known = false;  // false: contents unknown; the next render clears and redraws all
  int column = kUnknown;
  int row = kUnknown;
  uint8_t colour = kUnknownColour;
  // Only ever set for the full block in a one-byte character set; kNormalColour otherwise.
  uint8_t background = kNormalColour;
  int cursorVisible = kUnknown;
  // The side panel as drawn right of the screen; blank after a clear.
  PanelGrid panel{};
  // The version of the window title the terminal shows; 0 for a title that is not the program's.
  uint64_t titleVersion = 0;
};

// More than the bytes of any one render: a clear, then for every cell of the screen and the
// panel a move, a colour change and its glyph, then the title and the cursor.
inline constexpr std::size_t kLongestRender =
    (std::size_t{kScreenColumns} + kPanelColumns) * kScreenRows * 32 + kLongestTitle + 128;

// Blanks look alike whatever their colour, as only the foreground is ever set.
bool LooksAlike(Cell a, Cell b);

// Appends the bytes that make the terminal show `wanted` and records the result in `shown`.
// Autowrap must be off in the terminal.
void RenderScreen(const ScreenGrid& wanted, ShownScreen& shown, std::string& out);

// Appends the bytes that make the terminal show `wanted` in the panel's columns, right of the
// screen; the terminal must be at least kPanelTerminalColumns wide. In a one-byte character set
// a glyph beyond ASCII is sent as its stand-in.
void RenderPanel(const PanelGrid& wanted, ShownScreen& shown, std::string& out);

// Appends the sequence that sets the window title, unless the terminal shows this version of it
// already or it is empty.
void RenderTitle(const WindowTitleText& title, ShownScreen& shown, std::string& out);

// Appends the bytes that put the terminal's cursor at (column, row), 0-based, shown or hidden.
void RenderCursor(int column, int row, bool visible, ShownScreen& shown, std::string& out);

// The SGR foreground parameter of a cell colour in the 16-colour ANSI palette (39: default).
int AnsiForeground(uint8_t colour);
// The same colour as a background (49: default).
int AnsiBackground(uint8_t colour);

// Code page 437's full block, which walls are drawn with.
inline constexpr uint8_t kFullBlock = 219;

}  // namespace console
