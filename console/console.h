// The console and run-time layer: an 80 x 50 colour text screen with a keyboard and a timer,
// random numbers, sequential text files, memory blocks and program exit. Everything above this
// layer sees only these operations; how the screen reaches a real terminal is hidden here.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// Chooses the back end; called before OpenConsole. The default is the terminal.
void SelectBackEnd(BackEnd backEnd);
BackEnd CurrentBackEnd();

// Screen becomes 80 x 50 colour text, all blank; current colour = kNormalColour. Called once.
void OpenConsole();
// Every position blank in the current colour; cursor at column 1, row 1.
void ClearScreen();
// Next output starts at (column, row), both 1-based. Off the screen: ignored, cursor stays.
void PlaceCursor(uint8_t column, uint8_t row);
// Foreground colour of later output. Above 15: the low four bits, blinking.
void SetTextColour(uint8_t colour);
void RestoreNormalColour();
// Written at the cursor in the current colour. Past column 80 output wraps to column 1 of the
// next row; past row 50 the screen scrolls up one row. Characters are code page 437 codes.
void WriteText(std::string_view text);
void WriteChar(char character);
void WriteNumber(unsigned value);
// Cursor to column 1 of the next row; on row 50 the screen scrolls up one row.
void EndLine();

// True while a key press waits to be read; consumes nothing, never waits.
bool KeyWaiting();
// Waits for a key press and returns it without echo. Keys without a character code (arrows,
// function keys) come as two reads: character 0, then the key's scan code.
char GetKey();
// Reads keys with echo until Enter, discards them; cursor at column 1 of the next row.
void WaitForEnter();
// Returns after that time without busy waiting; keys pressed meanwhile stay queued.
void Pause(uint16_t milliseconds);

// Random numbers. The generator is std::mt19937, so a run can be repeated from its seed.
// Makes SeedRandomFromClock use this seed instead of the clock (the --seed option).
void FixSeed(uint32_t seed);
void SeedRandomFromClock();
uint32_t UsedSeed();
// Uniform integer 0..n-1; n = 0 returns 0 and takes no draw.
uint16_t RandomBelow(uint16_t n);

char UpperCase(char character);

// Error numbers of the run-time error report.
inline constexpr int kNoSuchFile = 2;
inline constexpr int kNoSuchDirectory = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kOutOfMemory = 203;

// The fatal stop: the run-time error report on the console, the terminal restored, the report
// and "subject: reason" on standard error, exit code = errorNumber. Nothing is flushed or closed.
[[noreturn]] void RunTimeError(int errorNumber, std::string_view subject, int osError);

// Ends the process with that code, the terminal restored and the seed reported.
[[noreturn]] void ExitProgram(int code);

// Memory blocks for ants and list nodes; running out is the fatal stop 203.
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

// A named sequential text file, read in lines or written in lines ending CR LF. Writes are
// buffered; text reaches the file on FlushFile and CloseFile.
struct TextFile {
  std::string name;
  int descriptor = -1;
  std::string buffer;
  std::size_t readPosition = 0;
  bool endOfText = false;
  bool writing = false;
  // Files are numbered 1, 2, ... in the order they are opened or created; the run-time error
  // report names a file by this number.
  uint16_t number = 0;
};

// Opens an existing file; failure (missing, unreadable, a folder) returns false, never stops.
bool OpenForReading(TextFile& file, std::string_view name);
// Creates the file, or empties an existing one, for writing.
void CreateForWriting(TextFile& file, std::string_view name);
// Up to a CR (a LF right after it is skipped; a lone LF is an ordinary character); at most 255
// characters kept, the rest of the line skipped. Byte 26 or the end ends the text: then "".
std::string ReadLine(TextFile& file);
void WriteText(TextFile& file, std::string_view text);
void WriteChar(TextFile& file, char character);
void WriteNumber(TextFile& file, unsigned value);
// Writes CR LF.
void EndLine(TextFile& file);
// Buffered text reaches the file with one write.
void FlushFile(TextFile& file);
void CloseFile(TextFile& file);

namespace testing {

struct Cell {
  uint8_t character;
  uint8_t colour;
};

// Back to the state before OpenConsole: headless, blank screen, no keys, clock seeding.
void Reset();
void QueueKeys(std::string_view keys);
Cell CellAt(uint8_t column, uint8_t row);
uint8_t CursorColumn();
uint8_t CursorRow();
uint8_t CurrentColour();
// RandomBelow returns these values in turn (each must be below its n) instead of drawing.
void ScriptRandom(std::initializer_list<uint16_t> values);

}  // namespace testing

}  // namespace console
