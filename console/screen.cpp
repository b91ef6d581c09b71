// The virtual screen: every console write lands here first. Headless runs make millions of
// these calls per second, so each is an array store behind the break test, nothing more.
#include <charconv>
#include <cstring>

#include "console/console_state.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr uint8_t kBlank = ' ';

// The cell's typed bytes are not given and take their default, so blanking a row also drops what
// PutEcho stored there.
void FillRow(std::array<Cell, kScreenColumns>& row, uint8_t colour) {
  row.fill(Cell{kBlank, colour});
}

// Source and target rows overlap, hence memmove and not memcpy. The freed bottom row takes the
// current colour, not the normal one.
void ScrollUp() {
  auto& cells = virtualScreen.cells;
  std::memmove(&cells[0], &cells[1], sizeof(cells[0]) * (kScreenRows - 1));
  FillRow(cells[kScreenRows - 1], virtualScreen.colour);
}

}  // namespace

// On the last row the text scrolls and the row number stays, so the row never leaves the screen.
void NewLine() {
  virtualScreen.column = 0;
  if (virtualScreen.row + 1 < kScreenRows) {
    ++virtualScreen.row;
  } else {
    ScrollUp();
  }
}

// The cursor moves on right after column 80 is written, so it always stands on the screen.
void PutCode(uint8_t code) {
  virtualScreen.cells[virtualScreen.row][virtualScreen.column] = Cell{code, virtualScreen.colour};
  if (++virtualScreen.column == kScreenColumns) NewLine();
}

// Works as PutCode does, but keeps the typed bytes with the cell; a later PutCode on the same cell
// clears them.
void PutEcho(uint8_t code, const TypedBytes& typed) {
  virtualScreen.cells[virtualScreen.row][virtualScreen.column] =
      Cell{code, virtualScreen.colour, typed};
  if (++virtualScreen.column == kScreenColumns) NewLine();
}

// There is no break test here or in NewLine: the fatal stop prints its report through both, and a
// pending break must not cut it short.
void PutText(std::string_view text) {
  for (char character : text) PutCode(static_cast<uint8_t>(character));
}

void ResetScreen() {
  virtualScreen.colour = kNormalColour;
  for (auto& row : virtualScreen.cells) FillRow(row, kNormalColour);
  virtualScreen.column = 0;
  virtualScreen.row = 0;
}

// Must be called before OpenConsole, which reads the choice; KeyboardBreak reads it again to
// decide how the process ends.
void SelectBackEnd(BackEnd backEnd) {
  selectedBackEnd = backEnd;
}

void OpenConsole() {
  ResetScreen();
  if (selectedBackEnd == BackEnd::Terminal) {
    terminal::Open();
  } else {
    terminal::InstallHeadlessSignals();
  }
}

// Keeps the current colour and fills the cells with it, whereas ResetScreen goes back to the
// normal one.
void ClearScreen() {
  CheckBreak();
  for (auto& row : virtualScreen.cells) FillRow(row, virtualScreen.colour);
  virtualScreen.column = 0;
  virtualScreen.row = 0;
}

void RepaintWholeScreen() {
  CheckBreak();
  if (terminalOpen) terminal::ForgetShown();
}

// Positions count from 1, so (80, 1) is stored as column 79, row 0. A position off the screen
// leaves the cursor where it was.
void PlaceCursor(uint8_t column, uint8_t row) {
  CheckBreak();
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  virtualScreen.column = static_cast<uint8_t>(column - 1);
  virtualScreen.row = static_cast<uint8_t>(row - 1);
}

// Colours above 15 keep their low four bits and gain kBlink: 20 becomes 4 with kBlink.
void SetTextColour(uint8_t colour) {
  CheckBreak();
  virtualScreen.colour = colour > 15 ? static_cast<uint8_t>((colour & 0x0F) | kBlink) : colour;
}

void RestoreNormalColour() {
  CheckBreak();
  virtualScreen.colour = kNormalColour;
}

void WriteText(std::string_view text) {
  CheckBreak();
  PutText(text);
}

void WriteChar(char character) {
  CheckBreak();
  PutCode(static_cast<uint8_t>(character));
}

void WriteNumber(unsigned value) {
  CheckBreak();
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
  PutText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void EndLine() {
  CheckBreak();
  NewLine();
}

// Changes only ASCII a to z, whatever the locale; other bytes come back unchanged.
char UpperCase(char character) {
  if (character >= 'a' && character <= 'z') return static_cast<char>(character - 'a' + 'A');
  return character;
}

namespace testing {

// Counts from 1 like PlaceCursor but does not check the range, so the caller must pass a position
// on the screen.
Cell CellAt(uint8_t column, uint8_t row) {
  return virtualScreen.cells[row - 1][column - 1];
}

uint8_t CursorColumn() {
  return static_cast<uint8_t>(virtualScreen.column + 1);
}

uint8_t CursorRow() {
  return static_cast<uint8_t>(virtualScreen.row + 1);
}

uint8_t CurrentColour() {
  return virtualScreen.colour;
}

// ResetStop matters as much as the screen: with the stopping flag left set, the next fatal stop
// would exit without its report.
void Reset() {
  terminal::Reset();
  selectedBackEnd = BackEnd::Headless;
  breakRequested = 0;
  ResetScreen();
  ResetSidePanel();
  ResetKeyboard();
  ResetSeedLine();
  ResetStop();
}

}  // namespace testing

}  // namespace console
