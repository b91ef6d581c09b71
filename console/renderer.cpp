#include "console/renderer.h"

#include <algorithm>
#include <charconv>

#include "console/code_page_437.h"

namespace console {

namespace {

// Runs of unchanged cells at most this long are rewritten instead of skipped with an escape.
constexpr int kLongestRewrite = 3;

// Codes 0 and 255 show as blanks in code page 437, just as 32 does.
bool IsBlank(uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
}

// kNormalColour stands for the terminal's default colour, so its bits are not read as a blink.
bool Blinks(uint8_t colour) {
  return colour != kNormalColour && (colour & kBlink) != 0;
}

void AppendNumber(std::string& out, int value) {
  // Twelve bytes hold the longest 32-bit number, -2147483648 with its 11 characters, so to_chars
  // does not run out of room.
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

bool IsTyped(const Cell& cell) {
  return cell.typed != TypedBytes{};
}

void ClearAll(ShownScreen& shown, std::string& out) {
  // The rendition is reset first, as many terminals clear to the current background. The clear
  // covers the panel's columns too, so both records are blanked.
  out += "\x1b[0m\x1b[H\x1b[2J";
  for (auto& row : shown.cells) row.fill(Cell{' ', kNormalColour});
  for (auto& row : shown.panel) row.fill(PanelCell{});
  shown.known = true;
  shown.column = 0;
  shown.row = 0;
  shown.colour = kNormalColour;
  shown.background = kNormalColour;
}

// Without colours what the terminal shows is still tracked, so that the same cells are sent.
void SetColour(uint8_t colour, ShownScreen& shown, std::string& out) {
  if (colour == shown.colour) return;
  if (!shown.colours) {
    shown.colour = colour;
    return;
  }
  out += "\x1b[";
  if (shown.colour == kUnknownColour) {
    out += Blinks(colour) ? "0;5;" : "0;";
    shown.background = kNormalColour;
  } else if (Blinks(colour) != Blinks(shown.colour)) {
    out += Blinks(colour) ? "5;" : "25;";
  }
  AppendNumber(out, AnsiForeground(colour));
  out += 'm';
  shown.colour = colour;
}

void SetBackground(uint8_t colour, ShownScreen& shown, std::string& out) {
  if (colour == shown.background) return;
  if (!shown.colours) {
    shown.background = colour;
    return;
  }
  out += "\x1b[";
  AppendNumber(out, AnsiBackground(colour));
  out += 'm';
  shown.background = colour;
}

// The glyph of a code that is not blank; in a one-byte character set only ASCII is sent.
std::string_view GlyphIn(CharacterSet characterSet, uint8_t code) {
  if (characterSet == CharacterSet::Utf8 || (code > ' ' && code < 127)) return GlyphOf(code);
  return "?";
}

void DrawGlyph(Cell cell, ShownScreen& shown, std::string& out) {
  if (IsTyped(cell)) {
    SetColour(cell.colour, shown, out);
    out.append(cell.typed.data(), std::find(cell.typed.begin(), cell.typed.end(), '\0'));
  } else if (IsBlank(cell.character)) {
    out += ' ';
  } else if (shown.characterSet == CharacterSet::OneByte && cell.character == kFullBlock) {
    SetBackground(cell.colour & 0x0F, shown, out);
    out += shown.colours ? ' ' : '#';
  } else {
    SetColour(cell.colour, shown, out);
    out += GlyphIn(shown.characterSet, cell.character);
  }
}

// Writes one cell at the cursor. In the last column the cursor's place afterwards differs
// between terminals, so it is forgotten there; after a typed character too, which may take two
// columns or none.
void DrawCell(Cell cell, ShownScreen& shown, std::string& out) {
  bool onBackground =
      shown.characterSet == CharacterSet::OneByte && cell.character == kFullBlock && !IsTyped(cell);
  // Left on, a wall's background would colour whatever is drawn next, blanks included.
  if (!onBackground) SetBackground(kNormalColour, shown, out);
  DrawGlyph(cell, shown, out);
  // Column and row must be known here, as they index the record. This comes before the increment,
  // while the column is still that of the cell drawn.
  shown.cells[static_cast<std::size_t>(shown.row)][static_cast<std::size_t>(shown.column)] = cell;
  if (++shown.column == kScreenColumns || IsTyped(cell)) shown.column = kUnknown;
}

// Cells that can be written again at one byte each without a colour change.
bool CheapToRewrite(const ShownScreen& shown, int from, int to) {
  if (shown.background != kNormalColour) return false;
  const auto& row = shown.cells[static_cast<std::size_t>(shown.row)];
  for (int column = from; column < to; ++column) {
    Cell cell = row[static_cast<std::size_t>(column)];
    bool plain = !IsTyped(cell) &&
                 (IsBlank(cell.character) || (cell.character > ' ' && cell.character < 127));
    if (!plain || (!IsBlank(cell.character) && cell.colour != shown.colour)) return false;
  }
  return true;
}

void MoveTo(int column, int row, ShownScreen& shown, std::string& out) {
  if (shown.row == row && shown.column == column) return;
  if (shown.row == row && shown.column != kUnknown && column > shown.column) {
    int gap = column - shown.column;
    // Rewriting a gap of 3 costs 3 bytes against 4 for ESC[3C. The column check keeps out targets
    // in the panel, for which shown.cells has no cells.
    if (column < kScreenColumns && gap <= kLongestRewrite &&
        CheapToRewrite(shown, shown.column, column)) {
      const auto& cells = shown.cells[static_cast<std::size_t>(row)];
      // DrawCell moves shown.column on. It stays known, as these cells are untyped and end before
      // the last column, so the loop reaches its target.
      while (shown.column < column)
        DrawCell(cells[static_cast<std::size_t>(shown.column)], shown, out);
      return;
    }
    out += "\x1b[";
    if (gap > 1) AppendNumber(out, gap);
    out += 'C';
  } else {
    out += "\x1b[";
    // The terminal counts from 1 and takes a missing column as 1: row 10, column 20 goes as
    // ESC[11;21H, and row 10, column 0 as ESC[11H.
    AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }
  shown.column = column;
  shown.row = row;
}

// Neither a control character nor a surrogate, nor beyond Unicode: safe to send as it is.
bool Sendable(char32_t point) {
  bool control = point < ' ' || (point >= 127 && point < 0xA0);
  bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return !control && !surrogate && point <= 0x10FFFF;
}

// Expects a point that Sendable accepts. U+2588 takes the three-byte branch and gives E2 96 88.
void AppendUtf8(char32_t point, std::string& out) {
  auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (point < 0x80) {
    byte(point);
  } else if (point < 0x800) {
    byte(0xC0 | (point >> 6));
    byte(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    byte(0xE0 | (point >> 12));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  } else {
    byte(0xF0 | (point >> 18));
    byte(0x80 | ((point >> 12) & 0x3F));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  }
}

// The character sent for a panel cell: in a one-byte character set nothing beyond ASCII.
char32_t PanelGlyphIn(CharacterSet characterSet, PanelCell cell) {
  char32_t glyph = cell.glyph;
  if (characterSet == CharacterSet::OneByte && glyph >= 0x80) {
    glyph = static_cast<unsigned char>(cell.standIn);
    if (glyph >= 0x80) glyph = '?';
  }
  return Sendable(glyph) ? glyph : U'?';
}

bool PanelLooksAlike(PanelCell a, PanelCell b) {
  return (a.glyph == U' ' && b.glyph == U' ') || a == b;
}

// Writes one panel cell at the cursor, `column` being the terminal's 0-based column. The panel's
// last column may be the terminal's too, after which the cursor's place is not known.
void DrawPanelCell(PanelCell cell, int column, ShownScreen& shown, std::string& out) {
  SetBackground(kNormalColour, shown, out);
  if (cell.glyph == U' ') {
    out += ' ';
  } else {
    SetColour(cell.colour, shown, out);
    AppendUtf8(PanelGlyphIn(shown.characterSet, cell), out);
  }
  bool lastColumn = column == kPanelTerminalColumns - 1;
  shown.column = lastColumn ? kUnknown : column + 1;
}

}  // namespace

bool LooksAlike(Cell a, Cell b) {
  if (IsBlank(a.character) && IsBlank(b.character)) return true;
  // The typed bytes count because different typed characters can share the code '?'.
  return a.character == b.character && a.colour == b.colour && a.typed == b.typed;
}

int AnsiForeground(uint8_t colour) {
  // PC colour order (blue before red) to ANSI order (red before blue).
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (colour == kNormalColour) return 39;
  // The low three bits pick the hue and bit 3 the bright range: 6 gives 33, 14 gives 93. Blink is
  // left to SetColour.
  int base = kAnsiOfPc[colour & 0x07];
  return (colour & 0x08) != 0 ? 90 + base : 30 + base;
}

int AnsiBackground(uint8_t colour) {
  return AnsiForeground(colour) + 10;
}

void RenderScreen(const ScreenGrid& wanted, ShownScreen& shown, std::string& out) {
  if (!shown.known) ClearAll(shown, out);
  for (int row = 0; row < kScreenRows; ++row) {
    const auto& wantedRow = wanted[static_cast<std::size_t>(row)];
    const auto& shownRow = shown.cells[static_cast<std::size_t>(row)];
    for (int column = 0; column < kScreenColumns; ++column) {
      Cell cell = wantedRow[static_cast<std::size_t>(column)];
      if (LooksAlike(cell, shownRow[static_cast<std::size_t>(column)])) continue;
      MoveTo(column, row, shown, out);
      DrawCell(cell, shown, out);
    }
  }
}

void RenderPanel(const PanelGrid& wanted, ShownScreen& shown, std::string& out) {
  if (!shown.known) ClearAll(shown, out);
  for (int row = 0; row < kPanelRows; ++row) {
    auto& shownRow = shown.panel[static_cast<std::size_t>(row)];
    for (int column = 0; column < kPanelColumns; ++column) {
      PanelCell cell = wanted[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      PanelCell& shownCell = shownRow[static_cast<std::size_t>(column)];
      if (PanelLooksAlike(cell, shownCell)) continue;
      // kPanelFirstColumn counts from 1, MoveTo from 0.
      int terminalColumn = kPanelFirstColumn - 1 + column;
      MoveTo(terminalColumn, row, shown, out);
      DrawPanelCell(cell, terminalColumn, shown, out);
      // DrawPanelCell, unlike DrawCell, does not record the cell; without this it would be sent
      // again at each render.
      shownCell = cell;
    }
  }
}

void RenderTitle(const WindowTitleText& title, ShownScreen& shown, std::string& out) {
  if (shown.titleVersion == title.version) return;
  // Recorded before the check for an empty text, so an empty title counts as shown.
  shown.titleVersion = title.version;
  if (title.text.empty()) return;
  out += "\x1b]2;";
  out += title.text;
  out += '\a';
}

void RenderCursor(int column, int row, bool visible, ShownScreen& shown, std::string& out) {
  if (visible) MoveTo(column, row, shown, out);
  // kUnknown is neither 0 nor 1, so the first call sends a sequence whichever state is asked for.
  if (shown.cursorVisible == static_cast<int>(visible)) return;
  out += visible ? "\x1b[?25h" : "\x1b[?25l";
  shown.cursorVisible = visible;
}

}  // namespace console
