// The console and run-time layer: an 80 x 50 colour text screen with a keyboard and a timer,
// random numbers, sequential text files, memory blocks and program exit. Everything above this
// layer sees only these operations; how the screen reaches a real terminal is hidden here.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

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

// Every console operation ends the program with the keyboard break when Ctrl-C was pressed (or
// SIGINT arrived) since the last one. With the terminal back end: "^C" at the cursor, a line end,
// exit code 255. Headless, the process ends by SIGINT once the seed is reported, so that a shell
// running a batch of runs stops too. Files are left unflushed on that path: the turn log keeps
// what its last flush wrote.
//
// The screen reaches the terminal before every wait (GetKey, WaitForEnter, Pause) and at exit;
// the terminal's cursor shows at the virtual cursor only while keys are awaited.

// True while a key press waits to be read; consumes nothing, never waits (but in the background,
// where the terminal back end waits for the foreground first).
bool KeyWaiting();
// Waits for a key press and returns it without echo. What one key press gives:
// - A key with an ASCII character: that character, one read. Enter is 13, Esc 27.
// - A typed character beyond ASCII, however many bytes it came as: one read, its code in the PC
//   character set (code page 437: "é" is 130) when the set has it and the terminal speaks UTF-8,
//   and otherwise "?".
// - A key without a character code (arrows, function keys): two reads, character 0, then the
//   key's PC scan code: Up 72, Down 80, Left 75, Right 77, Home 71, End 79, Page Up 73, Page
//   Down 81, Insert 82, Delete 83, Shift-Tab 15, F1..F10 59..68, F11 133, F12 134, Alt with a
//   letter the letter key's code (Alt-Q 16 .. Alt-M 50), Alt-1..Alt-9 120..128, Alt-0 129.
//   The second read may be any byte, letters included, so a caller that reads 0 takes the next
//   read as part of the same key. Other keys and sequences give nothing.
// Headless, with no key queued: the fatal stop 100 ("keyboard").
char GetKey();
// Reads keys with echo until Enter, discards them; cursor at column 1 of the next row. A typed
// character takes one cell and shows as itself, as the terminal sent it, even where the PC
// character set lacks it. Backspace takes back what was typed, a character at a time; keys
// without a character code are not echoed. Headless, running out of queued keys counts as Enter.
void WaitForEnter();
// Returns after that time without busy waiting; keys pressed meanwhile stay queued.
void Pause(uint16_t milliseconds);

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

// False when the user asked for no colour (NO_COLOR set and not empty) and the terminal back end
// shows the screen: no colour then reaches the terminal, and what colour tells apart must be told
// apart some other way. True headless, where nothing is shown.
bool ColoursShown();

// The seed of the run. When the program ends, after the terminal is given back, the seed goes to
// standard error as "tarvolin: seed N" (not when no seed was ever announced).
void AnnounceSeed(uint32_t seed);
// One line on what the run came to, written on standard error just before the seed line.
void AnnounceOutcome(std::string_view text);

char UpperCase(char character);

// Error numbers of the run-time error report.
inline constexpr int kNoSuchFile = 2;
inline constexpr int kNoSuchDirectory = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kOutOfMemory = 203;

// The fatal stop: the run-time error report on the console ("Runtime error 101 at 0003:0001."
// on a line of its own), the terminal restored, the same report and "subject: reason" on
// standard error (the reason is the system's text for osError, or the error's name when osError
// is 0), then the seed line; exit code = errorNumber. Nothing is flushed or closed.
//
// The report's location is operation:device, in hexadecimal. Operation: 0001 creating a file,
// 0002 reading a file, 0003 writing a file, 0004 closing a file, 0005 writing to the terminal,
// 0006 reading the keyboard, 0007 allocating memory, 0008 setting the terminal up, 0000 a
// stop called by the program itself. Device: the file's number (TextFile::number: 1 for the
// first file opened or created in the run, 2 for the next, ...), or 0000 for the console and
// memory.
[[noreturn]] void RunTimeError(int errorNumber, std::string_view subject, int osError);

// Ends the process with that code, the terminal restored and the seed reported.
[[noreturn]] void ExitProgram(int code);

// Memory blocks for ants, each in its list node; running out is the fatal stop 203.
template <typename T, typename... Args>
std::unique_ptr<T> AllocateBlock(Args&&... args) {
  try {
    return std::make_unique<T>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    RunTimeError(kOutOfMemory, "memory", 0);
  }
}

template <typename T>
void ReleaseBlock(std::unique_ptr<T>& block) {
  block.reset();
}

// A named sequential text file, read in chunks or written in lines ending CR LF. Writes are
// buffered; text reaches the file on FlushFile and CloseFile.
struct TextFile {
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file dropped without CloseFile gives its descriptor back, unflushed, and an unfinished
  // replacement is removed, so that its name stays as it was: a process that runs one world
  // after another would otherwise run out of descriptors.
  ~TextFile();

  std::string name;
  int descriptor = -1;
  std::string buffer;
  bool writing = false;
  // Where the next write lands, in a regular file that this run created or emptied and that only
  // its own writes move on; -1 where the system is asked before each write: a file appended to
  // (another writer may have lengthened it), a pipe or a device.
  off_t ownLength = -1;
  // The run-time error report names a file by this number (see FileNumbers).
  uint16_t number = 0;
  // While a replacement is written: the temporary file that CloseFile renames to `name`, and that
  // a failed write or close removes, so that `name` is always whole or as it was.
  std::string temporaryName;
};

// Files are numbered 1, 2, ... in the order a run opens or creates them.
struct FileNumbers {
  uint16_t opened = 0;
};

// Opens an existing regular file. False only when there is nothing of that name; a name that
// exists but cannot be opened, or is not a regular file (a folder, a pipe, a device), is the
// fatal stop with the report of what failed.
bool OpenForReading(TextFile& file, std::string_view name, FileNumbers& numbers);
// Creates the file, or empties an existing one, for writing.
void CreateForWriting(TextFile& file, std::string_view name, FileNumbers& numbers);
// Opens the file for writing at its end, creating it when missing.
void OpenForAppending(TextFile& file, std::string_view name, FileNumbers& numbers);
// Writes a new file that takes the name only when CloseFile succeeds: the text goes to a
// temporary file in the same folder, renamed to `name` at the close.
void CreateReplacement(TextFile& file, std::string_view name, FileNumbers& numbers);
// The next bytes of the file, at most a buffer's worth; empty at the end of the file.
std::string_view ReadChunk(TextFile& file);
void WriteText(TextFile& file, std::string_view text);
void WriteChar(TextFile& file, char character);
void WriteNumber(TextFile& file, unsigned value);
// Writes CR LF.
void EndLine(TextFile& file);
// Buffered text reaches the file with one write.
void FlushFile(TextFile& file);
// `text` reaches the file with one write, as buffered text does with FlushFile, for a writer
// that keeps its own buffer; the file's own buffer must be empty.
void FlushText(TextFile& file, std::string_view text);
void CloseFile(TextFile& file);

// The bytes a typed character came as from the terminal, zero-filled after them: at most four
// (one UTF-8 character); all zero for none.
using TypedBytes = std::array<char, 4>;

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
