// The headless back end's screen, panel and keys, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/panel.h"
#include "console/screen.h"

namespace console {

namespace testing {

struct Cell {
  uint8_t character;
  uint8_t colour;
  // An echoed character that `character` cannot show, as the terminal sent it; `character` is
  // then its stand-in.
  TypedBytes typed{};
};

// Back to the state before OpenConsole: headless, blank screen and panel, no title, no keys, no
// seed.
void Reset();
// Key codes as GetKey returns them, one byte each.
void QueueKeys(std::string_view keys);
// The keys that the terminal back end makes of these bytes from a UTF-8 terminal.
void QueueTerminalBytes(std::string_view bytes);
Cell CellAt(uint8_t column, uint8_t row);
uint8_t CursorColumn();
uint8_t CursorRow();
uint8_t CurrentColour();
PanelCell PanelCellAt(uint8_t column, uint8_t row);
std::string WindowTitle();

}  // namespace testing

}  // namespace console
