#include "console/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string>

#include "console/console_state.h"
#include "console/key_decoder.h"
#include "console/renderer.h"
#include "console/run_time_error.h"
#include "console/signals.h"
#include "console/terminal_mode.h"

namespace console::terminal {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
// How long the rest of an escape sequence may take before a lone Esc counts as the key.
constexpr int kEscapeWaitMilliseconds = 50;
// Time given to the terminal to act on the resize request before the message appears.
constexpr int kResizeGraceMilliseconds = 200;
constexpr int kWaitForever = -1;
// How often a program in the background looks whether it has the terminal again: `fg` of a job
// that was running sends it no signal.
constexpr int kForegroundCheckMilliseconds = 100;

struct Size {
  int columns;
  int rows;
};

CharacterSet characterSet = CharacterSet::Utf8;
bool colours = true;
ShownScreen shown;
std::string output;
std::string pendingInput;
Size size{kScreenColumns, kScreenRows};

// The locale the user asked for with the environment, as setlocale looks for it.
std::string_view UserLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// A locale's name says its character set: "cs_CZ.UTF-8", "C.utf8", "cs_CZ.ISO-8859-2".
bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (char character : name) {
    if (character != '-')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  return lower.find(".utf8") != std::string::npos;
}

// The character set of the user's locale (LC_ALL, LC_CTYPE or LANG), which the terminal is taken
// to use. A locale that is not installed is judged by its name. The program's own locale stays
// as it was.
CharacterSet LocaleCharacterSet() {
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  const char* chosen = std::setlocale(LC_CTYPE, "");
  bool utf8 = chosen != nullptr ? std::string_view(nl_langinfo(CODESET)) == "UTF-8"
                                : NamesUtf8(UserLocaleName());
  std::setlocale(LC_CTYPE, before.c_str());
  return utf8 ? CharacterSet::Utf8 : CharacterSet::OneByte;
}

// NO_COLOR set and not empty: the user's word that the terminal is to get no colour.
bool ColoursWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0';
}

ShownScreen Unknown() {
  ShownScreen fresh;
  fresh.characterSet = characterSet;
  fresh.colours = colours;
  return fresh;
}

Size QuerySize() {
  winsize window{};
  if (::ioctl(kOutput, TIOCGWINSZ, &window) != 0 || window.ws_col == 0) {
    return {kScreenColumns, kScreenRows};
  }
  return {window.ws_col, window.ws_row};
}

bool LargeEnough(Size candidate) {
  return candidate.columns >= kScreenColumns && candidate.rows >= kScreenRows;
}

// The terminal went away: the program ends as a hang-up ends it, whichever it noticed first,
// the signal or the failed call. Only with SIGHUP ignored does it stop with the report instead.
[[noreturn]] void HungUp(Operation operation, int osError, std::string_view reason) {
  if (!signals::Handled(SIGHUP)) {
    int errorNumber = operation == Operation::KeyboardInput ? kReadError : kWriteError;
    StopWithReport(errorNumber, operation, kConsoleDevice,
                   operation == Operation::KeyboardInput ? "keyboard" : "terminal", osError,
                   reason);
  }
  Close();
  ReportSeed();
  signals::EndBySignal(SIGHUP);
}

[[noreturn]] void StopOnOutput(int osError) {
  if (osError == EIO) HungUp(Operation::TerminalOutput, osError, {});
  StopWithReport(ErrorNumberForOsError(osError, false), Operation::TerminalOutput, kConsoleDevice,
                 "terminal", osError);
}

void Send(std::string_view bytes) {
  if (!WriteAll(kOutput, bytes)) StopOnOutput(errno);
}

// A frame goes out in as many writes as the terminal takes. A stop (Ctrl-Z) that lands in one
// gives the terminal back, and the shell its screen: the rest of the frame is then dropped instead
// of drawn over the shell's screen, and false says that the picture is to be drawn whole once the
// terminal is taken again. The stop's handler restarts no call, so that a write it lands in
// returns to be dropped, instead of being made again after fg.
bool SendFrame(std::string_view bytes) {
  frameBeingSent = 1;
  while (!bytes.empty() && !signals::continued) {
    ssize_t written = ::write(kOutput, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno == EAGAIN) {
      // Left non-blocking by another program: wait until it takes more.
      pollfd room{kOutput, POLLOUT, 0};
      ::poll(&room, 1, kWaitForever);
    } else if (errno != EINTR) {
      frameBeingSent = 0;
      StopOnOutput(errno);
    }
  }
  frameBeingSent = 0;
  return !signals::continued;
}

// Waits for a signal to arrive through the wake pipe; false when the time ran out first.
bool WaitForWake(int milliseconds) {
  pollfd wake{signals::WakeDescriptor(), POLLIN, 0};
  int ready = ::poll(&wake, wake.fd >= 0 ? 1 : 0, milliseconds);
  if (ready <= 0) return false;
  signals::DrainWake();
  CheckBreak();
  return true;
}

pid_t ownGroup = 0;

bool InForeground() {
  pid_t group = ::tcgetpgrp(kInput);
  if (group < 0 && errno == EIO) HungUp(Operation::TerminalOutput, EIO, {});
  return group < 0 || group == ownGroup;
}

void WaitUntilForeground() {
  while (!InForeground()) WaitForWake(kForegroundCheckMilliseconds);
}

// Neither draws nor reads while another process group has the terminal. Back in the foreground
// after a stop or a spell in the background, takes the terminal again: its modes, and the next
// picture drawn whole at the terminal's size, cursor included.
void TakeTerminal() {
  bool wasAway = !InForeground();
  if (wasAway) WaitUntilForeground();
  if (!wasAway && !signals::continued) return;
  signals::continued = 0;
  bool entered;
  {
    signals::HeldSignals held;
    entered = ReenterMode();
  }
  if (!entered) {
    int osError = errno;
    if (osError == EIO) HungUp(Operation::TerminalSetup, osError, {});
    StopWithReport(ErrorNumberForOsError(osError, false), Operation::TerminalSetup, kConsoleDevice,
                   "terminal", osError);
  }
  ForgetShown();
}

void NoteResize() {
  if (!signals::resized) return;
  signals::resized = 0;
  size = QuerySize();
  shown.known = false;
}

void ShowTooSmall() {
  std::string message =
      "\x1b[0m\x1b[H\x1b[2J\x1b[?7hTarvolin needs a terminal of 80 x 50; this one is " +
      std::to_string(size.columns) + " x " + std::to_string(size.rows) +
      ". Enlarge it, or press Ctrl-C to quit.\x1b[?7l";
  Send(message);
  shown.known = false;
  shown.colour = kUnknownColour;
}

// Paused: nothing runs until the terminal is large enough or the user breaks.
void WaitUntilLargeEnough() {
  Send("\x1b[8;50;80t");
  if (WaitForWake(kResizeGraceMilliseconds)) NoteResize();
  while (!LargeEnough(size)) {
    ShowTooSmall();
    WaitForWake(kWaitForever);
    signals::resized = 1;
    NoteResize();
  }
}

void Render(Cursor cursor) {
  output.clear();
  RenderScreen(virtualScreen.cells, shown, output);
  if (size.columns >= kPanelTerminalColumns) RenderPanel(sidePanel, shown, output);
  RenderTitle(windowTitle, shown, output);
  RenderCursor(virtualScreen.column, virtualScreen.row, cursor == Cursor::Shown, shown, output);
}

void DecodePending(bool inputMayContinue) {
  DecodedKeys decoded = DecodeKeys(pendingInput, inputMayContinue, shown.characterSet);
  pendingInput.erase(0, decoded.consumed);
  QueueKeys(decoded.keys);
}

[[noreturn]] void StopOnKeyboard(int osError, std::string_view reason) {
  StopWithReport(kReadError, Operation::KeyboardInput, kConsoleDevice, "keyboard", osError, reason);
}

void ReadInput() {
  char bytes[256];
  ssize_t got = ::read(kInput, bytes, sizeof bytes);
  if (got == 0) HungUp(Operation::KeyboardInput, 0, "the terminal closed its input");
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    if (errno == EIO) HungUp(Operation::KeyboardInput, errno, {});
    StopOnKeyboard(errno, {});
  }
  pendingInput.append(bytes, static_cast<std::size_t>(got));
  DecodePending(true);
}

bool InputReady(int milliseconds) {
  pollfd input{kInput, POLLIN, 0};
  int ready = ::poll(&input, 1, milliseconds);
  return ready > 0;
}

void RestoreAtExit() {
  Close();
}

}  // namespace

void Open() {
  signals::InstallTerminal();
  ownGroup = ::getpgrp();
  WaitUntilForeground();
  bool entered;
  {
    signals::HeldSignals held;
    entered = EnterMode();
  }
  if (!entered) {
    int osError = errno;
    RestoreMode();
    StopWithReport(ErrorNumberForOsError(osError, false), Operation::TerminalSetup, kConsoleDevice,
                   "terminal", osError);
  }
  terminalOpen = true;
  static bool exitHookSet = false;
  if (!exitHookSet) {
    std::atexit(RestoreAtExit);
    exitHookSet = true;
  }
  characterSet = LocaleCharacterSet();
  colours = ColoursWanted();
  shown = Unknown();
  size = QuerySize();
  // Room for the largest picture, so that the last one, drawn when memory ran out, needs none.
  output.reserve(kLongestRender);
}

void InstallHeadlessSignals() {
  signals::InstallCommon();
}

void Flush(Cursor cursor) {
  do {
    TakeTerminal();
    NoteResize();
    if (!LargeEnough(size)) WaitUntilLargeEnough();
    Render(cursor);
  } while (!output.empty() && !SendFrame(output));
}

void FlushForStop() {
  // Not in the background, nor to a terminal that is gone; and a stop must not stop again.
  if (::tcgetpgrp(kInput) != ownGroup) return;
  NoteResize();
  if (!LargeEnough(size)) return;
  Render(Cursor::Hidden);
  WriteAll(kOutput, output);
}

void Close() {
  if (!terminalOpen) return;
  terminalOpen = false;
  signals::RestoreDefaults();
  RestoreMode();
}

bool PollKeys() {
  TakeTerminal();
  if (InputReady(0)) ReadInput();
  return KeysQueued() || !pendingInput.empty();
}

void WaitForKeys() {
  while (!KeysQueued()) {
    TakeTerminal();
    if (signals::resized) Flush(Cursor::Shown);
    pollfd waits[2] = {{kInput, POLLIN, 0}, {signals::WakeDescriptor(), POLLIN, 0}};
    int timeout = pendingInput.empty() ? kWaitForever : kEscapeWaitMilliseconds;
    int ready = ::poll(waits, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      StopOnKeyboard(errno, {});
    }
    if (waits[1].revents != 0) {
      signals::DrainWake();
      CheckBreak();
      continue;
    }
    if (waits[0].revents != 0) {
      TakeTerminal();
      ReadInput();
    } else if (ready == 0) {
      DecodePending(false);
    }
  }
}

void Sleep(uint16_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    if (WaitForWake(static_cast<int>(left)) && terminalOpen && signals::resized) {
      Flush(Cursor::Hidden);
    }
  }
}

void ForgetShown() {
  shown = Unknown();
  signals::resized = 1;
}

void Reset() {
  terminalOpen = false;
  signals::RestoreDefaults();
  colours = true;
  shown = ShownScreen{};
  pendingInput.clear();
  size = {kScreenColumns, kScreenRows};
}

}  // namespace console::terminal

namespace console {

bool ColoursShown() {
  return terminal::colours;
}

}  // namespace console
