/*
 * Checks the renderer by feeding the bytes it produces into a small terminal model and comparing
 * what the model then shows with what was wanted. The random tests keep one ShownScreen and one
 * model alive over many frames, so an error in the renderer's record carries into later diffs.
 * They also draw each frame afresh and check that a full redraw gives the same picture. Other
 * tests pin exact byte strings, where the number of bytes or their order matters. Comparisons
 * first reduce cells to how they look, since different cells can give the same picture.
 */
#include "console/renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "console/code_page_437.h"

namespace console {
namespace {

// A terminal with autowrap off, as far as the renderer drives one: UTF-8 text, cursor
// positioning, SGR colours, clearing, cursor visibility and the window title. Anything else is a
// test failure. In a one-byte character set a blank on a coloured background stands for the full
// block, and only ASCII may arrive. It may be wider than the screen: what lands beside the
// screen is kept as characters with their colours.
struct TerminalModel {
  CharacterSet characterSet = CharacterSet::Utf8;
  int width = kScreenColumns;
  ScreenGrid cells{};
  // Columns from kScreenColumns on, 0-based from there.
  std::vector<std::vector<PanelCell>> beside;
  int column = 0;
  int row = 0;
  // The values of a terminal after a reset: 39 and 49 are the SGR codes for the default foreground
  // and background.
  int foreground = 39;
  int background = 49;
  bool blink = false;
  bool cursorVisible = true;
  std::string title;
  int titlesSet = 0;

  // The number of columns must be at least kScreenColumns, because Clear sizes the area beside the
  // screen by the difference. Clear also replaces the zeroed cells by blanks in the normal colour.
  explicit TerminalModel(CharacterSet set = CharacterSet::Utf8, int columns = kScreenColumns)
      : characterSet(set), width(columns) {
    Clear();
  }

  // Clears the area beside the screen as well, as a real terminal would. The cursor and the
  // current colours stay as they are, so the renderer has to set those itself.
  void Clear() {
    for (auto& line : cells) line.fill(Cell{' ', kNormalColour});
    beside.assign(kScreenRows,
                  std::vector<PanelCell>(static_cast<std::size_t>(width - kScreenColumns)));
  }

  // Turns the current SGR state back into a cell colour by searching the renderer's own palette:
  // foreground 31 gives colour 4, with kBlink added if blinking is on. The default foreground 39
  // matches none of the sixteen and gives kNormalColour. PcColoursMapToTheAnsiPalette checks the
  // palette itself against fixed numbers.
  uint8_t Colour() const {
    for (int colour = 0; colour < 16; ++colour) {
      if (AnsiForeground(static_cast<uint8_t>(colour)) == foreground) {
        return static_cast<uint8_t>(blink ? (colour | kBlink) : colour);
      }
    }
    return kNormalColour;
  }

  // Each handler returns the index just past what it consumed. Cursor and colours carry over to
  // the next call but a half-read sequence does not, so a sequence must arrive whole in one call.
  void Feed(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      at = bytes[at] == '\x1b' ? Escape(bytes, at) : Glyph(bytes, at);
    }
  }

  // Splits a control sequence into its parameters and final byte: "ESC [ 20;29 H" becomes {20, 29}
  // and 'H'. Returns the index after the final byte.
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    if (bytes.substr(at, 2) == "\x1b]") return Title(bytes, at);
    EXPECT_EQ(bytes.substr(at, 2), "\x1b[") << "only CSI sequences and titles are expected";
    std::size_t end = at + 2;
    bool isPrivate = end < bytes.size() && bytes[end] == '?';
    if (isPrivate) ++end;
    // Starting with one zero gives a bare "ESC [ H" or "ESC [ m" a first parameter, which Apply
    // reads without looking at the size.
    std::vector<int> parameters{0};
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
      if (bytes[end] == ';') {
        parameters.push_back(0);
      } else {
        parameters.back() = parameters.back() * 10 + (bytes[end] - '0');
      }
      ++end;
    }
    // Returning the end of the input makes Feed stop, and keeps the lines below from reading past
    // it.
    if (end >= bytes.size()) {
      ADD_FAILURE() << "sequence cut off";
      return end;
    }
    Apply(isPrivate, parameters, bytes[end]);
    return end + 1;
  }

  // "ESC ] 2 ; text BEL", the text printable ASCII.
  std::size_t Title(std::string_view bytes, std::size_t at) {
    EXPECT_EQ(bytes.substr(at, 4), "\x1b]2;") << "only the window title is expected";
    std::size_t end = bytes.find('\a', at);
    // Without the closing BEL the rest of the input counts as used up, so that the title's text is
    // not drawn as glyphs.
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "title cut off";
      return bytes.size();
    }
    title = std::string(bytes.substr(at + 4, end - at - 4));
    for (char character : title) EXPECT_TRUE(character >= ' ' && character < 127) << title;
    ++titlesSet;
    return end + 1;
  }

  // Returns void because the ASSERT macros leave the function with a plain return; the handlers
  // that return an index use EXPECT or ADD_FAILURE instead.
  void Apply(bool isPrivate, const std::vector<int>& parameters, char final) {
    int first = parameters[0];
    if (isPrivate) {
      ASSERT_EQ(first, 25) << "only cursor visibility is expected";
      cursorVisible = final == 'h';
      return;
    }
    switch (final) {
      case 'H':
        // Positions arrive 1-based and are kept 0-based, and a missing or zero parameter counts as
        // 1: "ESC [ 11;21 H" gives row 10, column 20, and "ESC [ H" gives the top left corner.
        row = std::max(first, 1) - 1;
        column = parameters.size() > 1 ? std::max(parameters[1], 1) - 1 : 0;
        EXPECT_LT(column, width) << "moved off the terminal";
        break;
      case 'C':
        // A relative move stops at the last column, and a missing or zero count moves by one.
        column = std::min(column + std::max(first, 1), width - 1);
        break;
      case 'J':
        ASSERT_EQ(first, 2);
        Clear();
        break;
      case 'm':
        // Parameters take effect from left to right, so a reset followed by a colour in one
        // sequence leaves the colour set.
        for (int parameter : parameters) SetRendition(parameter);
        break;
      default:
        ADD_FAILURE() << "unexpected final byte " << final;
    }
  }

  // The counterpart of Colour for backgrounds: 43 gives colour 6. Blinking plays no part here.
  uint8_t BackgroundColour() const {
    for (int colour = 0; colour < 16; ++colour) {
      if (AnsiBackground(static_cast<uint8_t>(colour)) == background) {
        return static_cast<uint8_t>(colour);
      }
    }
    return kNormalColour;
  }

  // Takes 0 as a full reset, then tells backgrounds (40 to 47, 49, 100 to 107), blinking (5 on, 25
  // off) and foregrounds (30 to 37, 39, 90 to 97) apart. Other numbers, such as the 38 of extended
  // colours, fail the test.
  void SetRendition(int parameter) {
    if (parameter == 0) {
      foreground = 39;
      background = 49;
      blink = false;
    } else if ((parameter >= 40 && parameter <= 47) || parameter == 49 ||
               (parameter >= 100 && parameter <= 107)) {
      EXPECT_EQ(characterSet, CharacterSet::OneByte) << "a background under UTF-8";
      background = parameter;
    } else if (parameter == 5 || parameter == 25) {
      blink = parameter == 5;
    } else {
      bool known = parameter == 39 || (parameter >= 30 && parameter <= 37) ||
                   (parameter >= 90 && parameter <= 97);
      EXPECT_TRUE(known) << "SGR " << parameter;
      foreground = parameter;
    }
  }

  // Reads one UTF-8 character; the input must not be empty. The mask keeps the lead byte's payload
  // bits, 0x1F for two bytes, 0x0F for three and 0x07 for four. For E2 96 88 that is 2, then 0x16
  // and 8 shifted in by six bits each, giving U+2588.
  static char32_t Decode(std::string_view bytes) {
    auto lead = static_cast<uint8_t>(bytes[0]);
    if (bytes.size() == 1) return lead;
    char32_t point = lead & (0x3F >> (bytes.size() - 1));
    for (char next : bytes.substr(1)) point = (point << 6) | (static_cast<uint8_t>(next) & 0x3F);
    return point;
  }

  // Draws one character at the cursor and returns the index after it. A screen cell is turned back
  // into its code page 437 code; beside the screen the code point itself is kept, since panel
  // glyphs such as braille have no such code.
  std::size_t Glyph(std::string_view bytes, std::size_t at) {
    static const std::map<std::string, uint8_t> codeOfGlyph = [] {
      std::map<std::string, uint8_t> table;
      // Counting down lets the lowest code win where two share a glyph. Codes 0 and 32 both show
      // as a space, so a blank is recorded as code 0, and screens must be compared through
      // LooksAlike rather than by code.
      for (int code = 255; code >= 0; --code) {
        table[std::string(GlyphOf(static_cast<uint8_t>(code)))] = static_cast<uint8_t>(code);
      }
      return table;
    }();
    auto lead = static_cast<uint8_t>(bytes[at]);
    // The lead byte alone gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // otherwise four.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_GE(lead, ' ') << "a control character sent";
    EXPECT_TRUE(characterSet == CharacterSet::Utf8 || length == 1)
        << "byte " << int{lead} << " beyond ASCII in a one-byte character set";
    std::string glyph(bytes.substr(at, length));
    if (column >= kScreenColumns) {
      beside[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - kScreenColumns)] =
          PanelCell{Decode(glyph), Colour()};
      EXPECT_EQ(background, 49) << "a background beside the screen";
    } else {
      auto found = codeOfGlyph.find(glyph);
      EXPECT_NE(found, codeOfGlyph.end()) << "byte " << int{lead} << " is no glyph";
      Cell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // The block arrives as a space, so only the background tells it from a blank. It is stored
      // as kFullBlock in the background's colour, the form Appearance gives to a wanted wall.
      if (background != 49) {
        EXPECT_EQ(lead, ' ') << "only the block's blank has a background";
        cell = Cell{kFullBlock, BackgroundColour()};
      } else if (found != codeOfGlyph.end()) {
        // EXPECT does not end the function, so the lookup is tested again before use; an unknown
        // glyph leaves the cell as it was.
        cell = Cell{found->second, Colour()};
      }
    }
    // Autowrap is off: the last column keeps the cursor.
    column = std::min(column + 1, width - 1);
    return at + length;
  }
};

// How a cell looks in the character set: in a one-byte one, the block keeps its colour without
// the blink, and the other glyphs beyond ASCII are "?".
Cell Appearance(Cell cell, CharacterSet characterSet) {
  // Codes 1 to 31 and 127 are pictures in code page 437, for instance code 1 is a face, so they
  // count as beyond ASCII and become "?".
  bool ascii = cell.character >= ' ' && cell.character < 127;
  // The test for a blank has to come before the "?" rule, or code 0, which looks like a space,
  // would be expected as a question mark.
  if (characterSet == CharacterSet::Utf8 || ascii || LooksAlike(cell, Cell{' ', 0})) return cell;
  if (cell.character == kFullBlock)
    return Cell{kFullBlock, static_cast<uint8_t>(cell.colour & 0x0F)};
  return Cell{'?', cell.colour};
}

::testing::AssertionResult ShowsTheSame(const ScreenGrid& wanted, const ScreenGrid& shown,
                                        CharacterSet characterSet = CharacterSet::Utf8) {
  // Both sides go through Appearance, so `shown` may be the model's cells or the renderer's own
  // record, which may still hold the original codes. The first difference ends the search and is
  // reported with 1-based positions.
  for (std::size_t row = 0; row < kScreenRows; ++row) {
    for (std::size_t column = 0; column < kScreenColumns; ++column) {
      Cell a = Appearance(wanted[row][column], characterSet);
      Cell b = Appearance(shown[row][column], characterSet);
      if (!LooksAlike(a, b)) {
        return ::testing::AssertionFailure()
               << "cell " << column + 1 << "," << row + 1 << " wanted " << int{a.character} << "/"
               << int{a.colour} << " shows " << int{b.character} << "/" << int{b.colour};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Draws from all 256 codes and from plain colours, some above 15 and kNormalColour, so blinking,
// default colour and picture codes below 32 all turn up.
Cell RandomCell(std::mt19937& random) {
  static constexpr uint8_t kColours[] = {
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 30, 31, kNormalColour};
  auto pick = std::uniform_int_distribution<std::size_t>(0, std::size(kColours) - 1)(random);
  auto code = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
  return Cell{code, kColours[pick]};
}

void ChangeCells(ScreenGrid& screen, std::mt19937& random) {
  // Zero gives frames where nothing changes, and the large counts rewrite much of the screen.
  // Positions may repeat, so the count is an upper limit on the cells changed.
  static constexpr int kChangeCounts[] = {0, 1, 2, 7, 40, 400, 4000};
  int count = kChangeCounts[std::uniform_int_distribution<int>(0, 6)(random)];
  std::uniform_int_distribution<std::size_t> anyRow(0, kScreenRows - 1);
  std::uniform_int_distribution<std::size_t> anyColumn(0, kScreenColumns - 1);
  for (int i = 0; i < count; ++i) screen[anyRow(random)][anyColumn(random)] = RandomCell(random);
  // About one frame in ten gets a run of letters up to the right edge. That reaches the last
  // column, where the cursor stays put after a glyph because autowrap is off.
  if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
    auto row = anyRow(random);
    auto from = anyColumn(random);
    for (std::size_t column = from; column < kScreenColumns; ++column) {
      screen[row][column] = Cell{static_cast<uint8_t>('A' + column % 26), 14};
    }
  }
}

TEST(Renderer, DiffUpdatesShowWhatAFullRedrawShows) {
  for (CharacterSet characterSet : {CharacterSet::Utf8, CharacterSet::OneByte}) {
    SCOPED_TRACE(characterSet == CharacterSet::Utf8 ? "UTF-8" : "one-byte character set");
    // A fixed seed gives the same frames in each run, so a failing frame number can be reproduced.
    std::mt19937 random(20240611);
    ScreenGrid wanted{};
    for (auto& line : wanted) line.fill(Cell{' ', kNormalColour});
    // Begins with unknown contents, so the first frame clears and draws everything and the later
    // ones are diffs.
    ShownScreen shown;
    shown.characterSet = characterSet;
    TerminalModel terminal(characterSet);
    for (int frame = 0; frame < 400; ++frame) {
      ChangeCells(wanted, random);
      std::string bytes;
      RenderScreen(wanted, shown, bytes);
      auto cursorColumn = static_cast<int>(random() % kScreenColumns);
      auto cursorRow = static_cast<int>(random() % kScreenRows);
      bool visible = random() % 2 == 0;
      RenderCursor(cursorColumn, cursorRow, visible, shown, bytes);
      terminal.Feed(bytes);
      ASSERT_TRUE(ShowsTheSame(wanted, terminal.cells, characterSet)) << "frame " << frame;
      // Checks the renderer's record as well as the picture: a wrong record would make a later
      // diff skip a cell that needs drawing.
      ASSERT_TRUE(ShowsTheSame(shown.cells, terminal.cells, characterSet)) << "frame " << frame;
      ASSERT_EQ(terminal.cursorVisible, visible) << "frame " << frame;
      // While the cursor is hidden its place cannot be seen, so it is compared only when visible.
      if (visible) {
        ASSERT_EQ(terminal.column, cursorColumn) << "frame " << frame;
        ASSERT_EQ(terminal.row, cursorRow) << "frame " << frame;
      }

      // A new record and a new model force a full redraw of the same frame, to set against the
      // picture built up by diffs.
      ShownScreen fresh;
      fresh.characterSet = characterSet;
      TerminalModel redrawn(characterSet);
      std::string full;
      RenderScreen(wanted, fresh, full);
      redrawn.Feed(full);
      ASSERT_TRUE(ShowsTheSame(redrawn.cells, terminal.cells, characterSet)) << "frame " << frame;
    }
  }
}

// Two walls, food, a blank on the walls' colour and a letter beyond ASCII on the top row.
ScreenGrid WallsFoodAndALetterBeyondAscii() {
  ScreenGrid wanted{};
  for (auto& line : wanted) line.fill(Cell{' ', kNormalColour});
  wanted[0][0] = Cell{kFullBlock, 6};
  wanted[0][1] = Cell{kFullBlock, 6};
  wanted[0][2] = Cell{'@', 14};
  wanted[0][3] = Cell{' ', 6};
  wanted[0][4] = Cell{0x82, 15};
  return wanted;
}

TEST(Renderer, WallsInAOneByteCharacterSetAreBlanksOnTheirColour) {
  ScreenGrid wanted = WallsFoodAndALetterBeyondAscii();
  ShownScreen shown;
  shown.characterSet = CharacterSet::OneByte;
  std::string bytes;
  RenderScreen(wanted, shown, bytes);
  // After reset, home and clear, 43 is colour 6 as a background for the two walls, and 49 drops it
  // again. 93 is colour 14 for the food. The blank in colour 6 goes without a colour change, and
  // 97 is colour 15 for the "?" that stands for code 0x82.
  EXPECT_EQ(bytes, "\x1b[0m\x1b[H\x1b[2J\x1b[43m  \x1b[49m\x1b[93m@ \x1b[97m?");
}

TEST(Renderer, WithoutColoursNoColourIsSentAndWallsInAOneByteCharacterSetAreHashes) {
  ScreenGrid wanted = WallsFoodAndALetterBeyondAscii();
  const struct {
    CharacterSet characterSet;
    std::string_view bytes;
  } cases[] = {{CharacterSet::OneByte, "\x1b[0m\x1b[H\x1b[2J##@ ?"},
               {CharacterSet::Utf8, "\x1b[0m\x1b[H\x1b[2J\u2588\u2588@ \u00e9"}};
  for (const auto& [characterSet, expected] : cases) {
    ShownScreen shown;
    shown.characterSet = characterSet;
    shown.colours = false;
    std::string bytes;
    RenderScreen(wanted, shown, bytes);
    EXPECT_EQ(bytes, expected);
    // A change of colour alone sends the cell again, still without colour.
    wanted[0][2].colour = 2;
    bytes.clear();
    RenderScreen(wanted, shown, bytes);
    // Cell [0][2] is row 1, column 3 on the terminal. LooksAlike still tells the colours apart, so
    // the cell is sent although the terminal will look the same.
    EXPECT_EQ(bytes, "\x1b[1;3H@");
    // Both cases share `wanted`, so the colour is put back for the next one.
    wanted[0][2].colour = 14;
  }
}

TEST(Renderer, ATypedCharacterIsSentAsItCameAndTheCursorPlaceIsForgotten) {
  ScreenGrid wanted{};
  for (auto& line : wanted) line.fill(Cell{' ', kNormalColour});
  ShownScreen shown;
  std::string bytes;
  RenderScreen(wanted, shown, bytes);
  // The third member holds the character's own bytes, padded with zeros; those are what is sent,
  // not the "?" in the cell's code.
  wanted[19][28] = Cell{'?', kNormalColour, {'\xc5', '\x99', 0, 0}};
  wanted[19][29] = Cell{'k', kNormalColour};
  bytes.clear();
  RenderScreen(wanted, shown, bytes);
  // A character may take two columns or none, so the next one is placed again.
  EXPECT_EQ(bytes, "\x1b[20;29H\xc5\x99\x1b[20;30Hk");
  bytes.clear();
  RenderScreen(wanted, shown, bytes);
  // Nothing is sent the second time, so the typed bytes must have been recorded along with the
  // cell.
  EXPECT_EQ(bytes, "");
}

TEST(Renderer, UnchangedScreenSendsNothingAndOneCellSendsOneCell) {
  ScreenGrid wanted{};
  for (auto& line : wanted) line.fill(Cell{' ', kNormalColour});
  wanted[0][0] = Cell{219, 15};
  ShownScreen shown;
  std::string bytes;
  RenderScreen(wanted, shown, bytes);
  bytes.clear();
  RenderScreen(wanted, shown, bytes);
  EXPECT_EQ(bytes, "");
  wanted[10][20] = Cell{219, 4};
  RenderScreen(wanted, shown, bytes);
  // One move, one colour change and one glyph: row 10, column 20 becomes 11;21, colour 4 becomes
  // 31, and code 219 is the three bytes of U+2588.
  EXPECT_EQ(bytes, "\x1b[11;21H\x1b[31m\xe2\x96\x88");
}

TEST(Renderer, BlanksInAnotherColourNeedNoRedraw) {
  ScreenGrid wanted{};
  for (auto& line : wanted) line.fill(Cell{' ', kNormalColour});
  ShownScreen shown;
  std::string bytes;
  RenderScreen(wanted, shown, bytes);
  // Each cell now differs from the record in colour, but a blank shows no foreground.
  for (auto& line : wanted) line.fill(Cell{' ', 2});
  bytes.clear();
  RenderScreen(wanted, shown, bytes);
  EXPECT_EQ(bytes, "");
}

// The simulation changes a handful of scattered cells per turn in a few colours.
TEST(Renderer, ScatteredChangesCostUnderSixteenBytesPerCell) {
  std::mt19937 random(7);
  ScreenGrid wanted{};
  for (auto& line : wanted) line.fill(Cell{'.', 2});
  ShownScreen shown;
  std::string bytes;
  RenderScreen(wanted, shown, bytes);
  // The first entry equals the starting background, so cells also change back to it.
  static constexpr Cell kTurnCells[] = {{'.', 2}, {'m', 4}, {'m', 1}, {'j', 14}, {'x', 6}};
  std::size_t sent = 0;
  std::size_t changed = 0;
  for (int turn = 0; turn < 1000; ++turn) {
    for (int i = 0; i < 20; ++i) {
      Cell cell = kTurnCells[random() % std::size(kTurnCells)];
      auto& target = wanted[1 + random() % 48][1 + random() % 78];
      // Counted at each write, so a cell changed twice in a turn counts twice though it is sent at
      // most once.
      if (!LooksAlike(target, cell)) ++changed;
      target = cell;
    }
    // Emptying the string first also keeps the opening full draw out of the total.
    bytes.clear();
    RenderScreen(wanted, shown, bytes);
    sent += bytes.size();
  }
  double perCell = static_cast<double>(sent) / static_cast<double>(changed);
  RecordProperty("BytesPerChangedCell", std::to_string(perCell));
  // A lone change such as "ESC [ 11;21 H", "ESC [ 31 m" and one ASCII glyph takes 8 + 5 + 1 = 14
  // bytes, which leaves little room for anything extra per cell.
  EXPECT_LT(perCell, 16.0);
}

TEST(Renderer, PcColoursMapToTheAnsiPalette) {
  // The PC palette has blue as bit 1 and red as bit 4, ANSI the other way round, so colours 1 and
  // 4 become 34 and 31. Colours 8 to 15 repeat the order from 90 on.
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(AnsiForeground(static_cast<uint8_t>(colour)), expected[colour]) << colour;
    // The blink bit must not change the foreground number.
    EXPECT_EQ(AnsiForeground(static_cast<uint8_t>(colour | kBlink)), expected[colour]) << colour;
  }
  EXPECT_EQ(AnsiForeground(kNormalColour), 39);
}

// How a panel cell looks in the character set: blanks alike whatever their colour, and in a
// one-byte character set a glyph beyond ASCII as its stand-in.
PanelCell PanelAppearance(PanelCell cell, CharacterSet characterSet) {
  char32_t glyph = cell.glyph;
  if (characterSet == CharacterSet::OneByte && glyph >= 0x80) {
    glyph = static_cast<unsigned char>(cell.standIn);
  }
  if (glyph == U' ') return PanelCell{U' ', kNormalColour, '?'};
  return PanelCell{glyph, cell.colour, '?'};
}

// The panel's columns show `wanted`; the column between the screen and the panel, and those
// beyond the panel, stay blank.
::testing::AssertionResult ShowsThePanel(const PanelGrid& wanted, const TerminalModel& terminal) {
  for (std::size_t row = 0; row < kPanelRows; ++row) {
    for (std::size_t column = 0; column < terminal.beside[row].size(); ++column) {
      // kPanelFirstColumn is 1-based while the indexes here start at 0. With the panel starting at
      // column 82, terminal column 82 gives panel column 0. A column left of the panel would wrap
      // round to a huge unsigned number, which the first half of onPanel rules out.
      std::size_t panelColumn = column + kScreenColumns + 1 - kPanelFirstColumn;
      bool onPanel =
          column + kScreenColumns + 1 >= kPanelFirstColumn && panelColumn < kPanelColumns;
      PanelCell want = onPanel ? wanted[row][panelColumn] : PanelCell{};
      PanelCell a = PanelAppearance(want, terminal.characterSet);
      PanelCell b = PanelAppearance(terminal.beside[row][column], CharacterSet::Utf8);
      if (a != b) {
        return ::testing::AssertionFailure()
               << "terminal column " << column + kScreenColumns + 1 << ", row " << row + 1
               << " wanted " << static_cast<uint32_t>(a.glyph) << "/" << int{a.colour} << " shows "
               << static_cast<uint32_t>(b.glyph) << "/" << int{b.colour};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

PanelCell RandomPanelCell(std::mt19937& random) {
  auto colour = static_cast<uint8_t>(random() % 16);
  switch (random() % 4) {
    case 0:
      return PanelCell{};
    case 1:
      return PanelCell{static_cast<char32_t>('0' + random() % 75), colour};
    case 2:
      return PanelCell{static_cast<char32_t>(0x2800 + random() % 256), colour,
                       random() % 2 == 0 ? '#' : '.'};
    default:
      return PanelCell{U'\u2588', colour, '#'};
  }
}

void ChangePanel(PanelGrid& panel, std::mt19937& random) {
  static constexpr int kChangeCounts[] = {0, 1, 5, 40, 400};
  int count = kChangeCounts[random() % std::size(kChangeCounts)];
  for (int i = 0; i < count; ++i)
    panel[random() % kPanelRows][random() % kPanelColumns] = RandomPanelCell(random);
}

TEST(Renderer, ThePanelBesideTheScreenShowsWhatAFullRedrawShows) {
  for (CharacterSet characterSet : {CharacterSet::Utf8, CharacterSet::OneByte}) {
    // The narrowest terminal ends with the panel's last column.
    for (int width : {kPanelTerminalColumns, 110}) {
      SCOPED_TRACE(characterSet == CharacterSet::Utf8 ? "UTF-8" : "one-byte character set");
      SCOPED_TRACE("width " + std::to_string(width));
      std::mt19937 random(20240612);
      ScreenGrid wanted{};
      for (auto& line : wanted) line.fill(Cell{' ', kNormalColour});
      PanelGrid panel{};
      ShownScreen shown;
      shown.characterSet = characterSet;
      TerminalModel terminal(characterSet, width);
      for (int frame = 0; frame < 150; ++frame) {
        ChangeCells(wanted, random);
        ChangePanel(panel, random);
        std::string bytes;
        RenderScreen(wanted, shown, bytes);
        // The panel comes after the screen because the first RenderScreen clears the whole
        // terminal, which would wipe a panel drawn before it.
        RenderPanel(panel, shown, bytes);
        auto cursorColumn = static_cast<int>(random() % kScreenColumns);
        auto cursorRow = static_cast<int>(random() % kScreenRows);
        RenderCursor(cursorColumn, cursorRow, true, shown, bytes);
        terminal.Feed(bytes);
        // The screen is checked again after the panel is drawn, so panel glyphs landing in the
        // wrong columns or leaving a wrong colour behind are noticed.
        ASSERT_TRUE(ShowsTheSame(wanted, terminal.cells, characterSet)) << "frame " << frame;
        ASSERT_TRUE(ShowsThePanel(panel, terminal)) << "frame " << frame;
        ASSERT_EQ(terminal.column, cursorColumn) << "frame " << frame;
        ASSERT_EQ(terminal.row, cursorRow) << "frame " << frame;

        ShownScreen fresh;
        fresh.characterSet = characterSet;
        TerminalModel redrawn(characterSet, width);
        std::string full;
        RenderScreen(wanted, fresh, full);
        RenderPanel(panel, fresh, full);
        redrawn.Feed(full);
        ASSERT_TRUE(ShowsThePanel(panel, redrawn)) << "frame " << frame;
      }
    }
  }
}

TEST(Renderer, APanelGlyphThatIsNoCharacterGoesAsAQuestionMark) {
  struct Case {
    const char* what;
    CharacterSet characterSet;
    PanelCell cell;
    std::string_view sent;
  };
  const Case cases[] = {
      {"bell", CharacterSet::Utf8, {U'\a', 15}, "?"},
      {"escape", CharacterSet::Utf8, {U'\x1b', 15}, "?"},
      {"C1 control", CharacterSet::Utf8, {U'\u009b', 15}, "?"},
      {"surrogate", CharacterSet::Utf8, {static_cast<char32_t>(0xD800), 15}, "?"},
      {"beyond Unicode", CharacterSet::Utf8, {static_cast<char32_t>(0x110000), 15}, "?"},
      {"braille", CharacterSet::Utf8, {U'\u28ff', 15, '#'}, "\xe2\xa3\xbf"},
      {"braille, one-byte", CharacterSet::OneByte, {U'\u28ff', 15, '#'}, "#"},
      {"stand-in beyond ASCII", CharacterSet::OneByte, {U'\u28ff', 15, '\xe9'}, "?"},
  };
  for (const Case& c : cases) {
    PanelGrid panel{};
    panel[0][0] = c.cell;
    ShownScreen shown;
    shown.characterSet = c.characterSet;
    // Presetting the contents as known and the colour as 15 leaves no clear and no colour change
    // to send, so the output is the move and the glyph alone.
    shown.known = true;
    shown.colour = 15;
    std::string bytes;
    RenderPanel(panel, shown, bytes);
    EXPECT_EQ(bytes, "\x1b[1;82H" + std::string(c.sent)) << c.what;
  }
}

TEST(Renderer, TheTitleGoesOnceForEachChangeAndAgainToATerminalThatLostIt) {
  WindowTitleText title;
  ShownScreen shown;
  std::string bytes;
  RenderTitle(title, shown, bytes);
  EXPECT_EQ(bytes, "") << "the program has set no title";
  title = WindowTitleText{"Tarvolin: turn 1, red 3, blue 4", 1};
  RenderTitle(title, shown, bytes);
  EXPECT_EQ(bytes, "\x1b]2;Tarvolin: turn 1, red 3, blue 4\a");
  // The string is emptied so that the next check sees only what a second call with the same
  // version adds.
  bytes.clear();
  RenderTitle(title, shown, bytes);
  EXPECT_EQ(bytes, "");
  // After a stop the terminal shows the shell's title again, and the terminal is taken afresh.
  shown = ShownScreen{};
  // The new record holds version 0, which differs from the title's 1, so the same text goes out
  // again.
  RenderTitle(title, shown, bytes);
  EXPECT_EQ(bytes, "\x1b]2;Tarvolin: turn 1, red 3, blue 4\a");
}

TEST(CodePage437, GlyphsAreTheirUtf8Encodings) {
  EXPECT_EQ(GlyphOf(219), "\xe2\x96\x88");
  EXPECT_EQ(GlyphOf('m'), "m");
  EXPECT_EQ(GlyphOf(0), " ");
  EXPECT_EQ(GlyphOf(1), "\xe2\x98\xba");
  EXPECT_EQ(GlyphOf(0x80), "\xc3\x87");
  EXPECT_EQ(GlyphOf(0xFE), "\xe2\x96\xa0");
  std::map<std::string, int> seen;
  // Starts at 1 because code 0 shares the space with code 32. The other codes must differ from one
  // another, or the model's table from glyph back to code would be ambiguous.
  for (int code = 1; code < 256; ++code) {
    EXPECT_TRUE(seen.emplace(GlyphOf(static_cast<uint8_t>(code)), code).second)
        << "codes " << code << " and " << seen[std::string(GlyphOf(static_cast<uint8_t>(code)))]
        << " share a glyph";
  }
}

}  // namespace
}  // namespace console
