// Beside the screen: the side panel's cells and the window title, kept here until the terminal
// back end sends them with the screen.
#include "console/console_state.h"

namespace console {

namespace {

bool OnPanel(uint8_t column, uint8_t row) {
  return column >= 1 && column <= kPanelColumns && row >= 1 && row <= kPanelRows;
}

// Coordinates count from 1, so (1, 1) is sidePanel[0][0]. Nothing is checked here: the caller must
// pass a position on the panel.
PanelCell& CellOfPanel(uint8_t column, uint8_t row) {
  return sidePanel[row - 1][column - 1];
}

// Works byte by byte, so a two-byte UTF-8 character becomes two question marks. Bytes above 127
// fail one of the comparisons whether char is signed or not.
char Printable(char character) {
  return character >= ' ' && character < 127 ? character : '?';
}

}  // namespace

void SetPanelCell(uint8_t column, uint8_t row, PanelCell cell) {
  CheckBreak();
  if (OnPanel(column, row)) CellOfPanel(column, row) = cell;
}

void WritePanelText(uint8_t column, uint8_t row, std::string_view text, uint8_t colour) {
  CheckBreak();
  for (char character : text) {
    // Checked again for each character, so text running over the right edge is cut there and does
    // not wrap.
    if (!OnPanel(column, row)) return;
    CellOfPanel(column, row) = PanelCell{static_cast<unsigned char>(character), colour};
    ++column;
  }
}

void ClearPanel() {
  CheckBreak();
  for (auto& row : sidePanel) row.fill(PanelCell{});
}

void SetWindowTitle(std::string_view title) {
  CheckBreak();
  std::string printable;
  for (char character : title.substr(0, kLongestTitle)) printable += Printable(character);
  // Compares the cut and replaced form, so titles differing only in what was lost leave the
  // version alone.
  if (printable == windowTitle.text) return;
  windowTitle.text = std::move(printable);
  ++windowTitle.version;
}

void ResetSidePanel() {
  sidePanel = PanelGrid{};
  windowTitle = WindowTitleText{};
}

namespace testing {

PanelCell PanelCellAt(uint8_t column, uint8_t row) {
  return CellOfPanel(column, row);
}

std::string WindowTitle() {
  return windowTitle.text;
}

}  // namespace testing

}  // namespace console
