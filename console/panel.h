// Beside the screen: the side panel and the terminal window's title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace console {

// Beside the screen: the terminal window's title, and a side panel that the terminal back end
// shows right of the screen, from column kPanelFirstColumn on, in a terminal at least
// kPanelTerminalColumns wide. A terminal resized narrower leaves the panel out, and it comes
// back once the terminal is wide enough again. Both reach the terminal with the screen, in the
// same write, and only when they changed; headless, nothing of them is ever sent.
inline constexpr uint8_t kPanelFirstColumn = kScreenColumns + 2;
inline constexpr uint8_t kPanelColumns = 23;
inline constexpr uint8_t kPanelRows = kScreenRows;
inline constexpr int kPanelTerminalColumns = kPanelFirstColumn + kPanelColumns - 1;

struct PanelCell {
  char32_t glyph = U' ';
  uint8_t colour = kNormalColour;
  // What stands for a glyph beyond ASCII in a terminal whose character set is not UTF-8.
  char standIn = '?';

  bool operator==(const PanelCell&) const = default;
};

// One cell of the panel, column 1..kPanelColumns, row 1..kPanelRows; off the panel: ignored.
void SetPanelCell(uint8_t column, uint8_t row, PanelCell cell);
// ASCII text from (column, row) of the panel on, in the colour, cut at the panel's right edge.
void WritePanelText(uint8_t column, uint8_t row, std::string_view text, uint8_t colour);
// Every cell of the panel blank.
void ClearPanel();
// The title of the terminal's window from the next time the screen reaches the terminal; an
// empty one leaves the window's title alone. The title the window had is saved when the console
// opens and put back when it closes (and while the job is stopped), on terminals that keep a
// stack of titles. Printable ASCII: any other byte is sent as "?", so that none can end the
// title's sequence early; beyond kLongestTitle bytes it is cut.
inline constexpr std::size_t kLongestTitle = 120;
void SetWindowTitle(std::string_view title);

}  // namespace console
