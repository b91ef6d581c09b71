// The 80 x 50 colour text screen: the console's back end, opening it, and writing text on it.
// How the screen reaches a real terminal is hidden here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace console {

inline constexpr uint8_t kScreenColumns = 80;
inline constexpr uint8_t kScreenRows = 50;

// The colour in effect when the program started: the terminal's default foreground.
inline constexpr uint8_t kNormalColour = 0xFF;
// Set in a cell's colour when a value above 15 was given: its low four bits, blinking.
inline constexpr uint8_t kBlink = 0x10;

enum class BackEnd {
  Terminal,  // the virtual screen shown in the controlling terminal, keys from it
  Headless,  // the virtual screen only; keys only from testing::QueueKeys
};

// Chooses the back end; called before OpenConsole. The default is the terminal. The terminal
// back end needs a terminal on standard input and output (the caller checks); it draws the
// screen at the top left of a larger terminal, and in a smaller one it asks for 80 x 50, then
// shows what size is needed and waits, paused, until the terminal is large enough.
void SelectBackEnd(BackEnd backEnd);

// Screen becomes 80 x 50 colour text, all blank; current colour = kNormalColour. Called once.
// From here on:
// - SIGINT is the keyboard break (below); a signal ignored when the program started stays
//   ignored, and SIGXFSZ is ignored, so that a write past the file-size limit is a write error.
// - Every other signal whose default action ends the process cuts back a file flush it lands in
//   (so the turn log stays on a whole turn), gives the terminal back, reports the seed and then
//   ends the process by that same signal.
// - Running out of memory anywhere is the fatal stop 203.
// - With the terminal back end every exit path gives the terminal back as it was. A stopped job
//   (Ctrl-Z) gives it back until it goes on; while another process group has the terminal (the
//   job stopped, or continued in the background) nothing is drawn or read and the program
//   waits; back in the foreground it takes the terminal again and draws the screen whole. A
//   terminal that hangs up ends the program as SIGHUP does.
void OpenConsole();
// False when the user asked for no colour (NO_COLOR set and not empty) and the terminal back end
// shows the screen: no colour then reaches the terminal, and what colour tells apart must be told
// apart some other way. True headless, where nothing is shown.
bool ColoursShown();
// Every position blank in the current colour; cursor at column 1, row 1.
void ClearScreen();
// The next time the screen reaches the terminal, the terminal is cleared and every cell drawn,
// so that whatever another program wrote there goes. Otherwise only changed cells are sent.
void RepaintWholeScreen();
// Next output starts at (column, row), both 1-based. Off the screen: ignored, cursor stays.
void PlaceCursor(uint8_t column, uint8_t row);
// Foreground colour of later output. Above 15: the low four bits, blinking.
void SetTextColour(uint8_t colour);
void RestoreNormalColour();
// Written at the cursor in the current colour. Past column 80 output wraps to column 1 of the
// next row; past row 50 the screen scrolls up one row. Characters are code page 437 codes,
// control codes included: CR, LF and the rest are drawn as the PC's pictures, never obeyed.
// The cursor moves on as soon as column 80 is written, so writing the last cell of row 50
// scrolls the screen.
void WriteText(std::string_view text);
void WriteChar(char character);
void WriteNumber(unsigned value);
// Cursor to column 1 of the next row; on row 50 the screen scrolls up one row.
void EndLine();

// The bytes a typed character came as from the terminal, zero-filled after them: at most four
// (one UTF-8 character); all zero for none.
using TypedBytes = std::array<char, 4>;

}  // namespace console
