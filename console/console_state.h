// The layer's own state, shared by its files and by nothing above it.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/keyboard.h"
#include "console/panel.h"
#include "console/screen.h"
#include "console/testing.h"
#include "console/text_file.h"

namespace console {

using Cell = testing::Cell;
using ScreenGrid = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

// Cursor coordinates are 0-based here; the public operations take 1-based ones.
struct VirtualScreen {
  ScreenGrid cells{};
  uint8_t column = 0;
  uint8_t row = 0;
  uint8_t colour = kNormalColour;
};

inline VirtualScreen virtualScreen;

using PanelGrid = std::array<std::array<PanelCell, kPanelColumns>, kPanelRows>;

inline PanelGrid sidePanel{};

// The window title asked for. `version` grows with every change, so that the terminal back end
// tells whether the terminal shows it by a number, without a copy that could need memory.
struct WindowTitleText {
  std::string text;
  uint64_t version = 0;
};

inline WindowTitleText windowTitle;
inline BackEnd selectedBackEnd = BackEnd::Terminal;
inline bool terminalOpen = false;

// Set by the SIGINT handler. Every console operation tests it: one load and a branch.
inline volatile std::sig_atomic_t breakRequested = 0;

[[noreturn]] void KeyboardBreak();

inline void CheckBreak() {
  if (breakRequested) [[unlikely]] {
    KeyboardBreak();
  }
}

// Where a run-time error happened: the operation, then the file or device (see console.h).
enum class Operation : uint16_t {
  Caller = 0,
  CreateFile = 1,
  ReadFile = 2,
  WriteFile = 3,
  CloseFile = 4,
  TerminalOutput = 5,
  KeyboardInput = 6,
  AllocateMemory = 7,
  TerminalSetup = 8,
};
inline constexpr uint16_t kConsoleDevice = 0;

// The error number of a failed operating-system call: reads give 100 for errors without a
// number of their own, everything else 101.
int ErrorNumberForOsError(int osError, bool reading);

// The fatal stop. The reason on standard error is the OS's text for osError, or `reason` when
// osError is 0 and a reason is given, or else the error number's own name.
[[noreturn]] void StopWithReport(int errorNumber, Operation operation, uint16_t device,
                                 std::string_view subject, int osError,
                                 std::string_view reason = {});

// The fatal stop 203, as the handler of operator new: it needs no memory of its own.
[[noreturn]] void StopOnOutOfMemory();

// "Runtime error 101 at 0003:0001."
std::string FormatReport(int errorNumber, Operation operation, uint16_t device);

// Virtual-screen writes without the break test, for the layer's own messages.
void PutCode(uint8_t code);
// A typed key echoed: its code, and the bytes it came as when the code cannot show it.
void PutEcho(uint8_t code, const TypedBytes& typed);
void PutText(std::string_view text);
void NewLine();
void ResetScreen();
void ResetSidePanel();

// The queue of decoded keys that KeyWaiting and GetKey read.
void QueueKeys(const std::vector<Key>& keys);
bool KeysQueued();

void ResetKeyboard();
void ResetSeedLine();
void ResetStop();

// Sends every byte, retrying short writes and EINTR; false with errno set on failure.
// Async-signal-safe.
bool WriteAll(int descriptor, std::string_view bytes);

// The seed line for standard error, ready for async-signal-safe writing; empty until seeded.
std::string_view SeedLine();
// Writes the seed line to standard error once; async-signal-safe.
void ReportSeed();

}  // namespace console
