#include "console/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

#include "console/console_state.h"

namespace console::terminal {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Alternate screen, cursor hidden, autowrap off, the window's title pushed on the terminal's
// stack of titles; undone in the reverse order, colours first. Terminals without a stack of
// titles ignore the push and the pop.
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[22;2t";
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[23;2t\x1b[?7h\x1b[?25h\x1b[?1049l";
// Entered again over a mode that was never left (after SIGSTOP, which no handler sees): the title
// saved at the start stays the one on the stack, so that the end puts it back.
constexpr std::string_view kEnterScreenAgain = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// Cancels an escape or control sequence in progress, the window title's included.
constexpr std::string_view kCancelSequence = "\x18";

termios savedMode{};
termios rawMode{};
volatile std::sig_atomic_t modeEntered = 0;

termios MakeRaw(termios mode) {
  // No echo, every key at once, no literal-next key. ISIG stays: Ctrl-C, Ctrl-\ and Ctrl-Z
  // remain signals.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Ctrl-S and Ctrl-Q are keys, Enter arrives as CR, bytes keep their eighth bit.
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

void Leave() {
  if (frameBeingSent) WriteAll(kOutput, kCancelSequence);
  WriteAll(kOutput, kLeaveScreen);
  ::tcsetattr(kInput, TCSANOW, &savedMode);
}

}  // namespace

bool EnterMode() {
  if (::tcgetattr(kInput, &savedMode) != 0) return false;
  rawMode = MakeRaw(savedMode);
  return ReenterMode();
}

bool ReenterMode() {
  bool titleSaved = modeEntered != 0;
  if (::tcsetattr(kInput, TCSADRAIN, &rawMode) != 0) return false;
  modeEntered = 1;
  return WriteAll(kOutput, titleSaved ? kEnterScreenAgain : kEnterScreen);
}

void RestoreMode() {
  if (!modeEntered) return;
  modeEntered = 0;
  Leave();
}

}  // namespace console::terminal
