// The terminal back end: the virtual screen shown in the controlling terminal, keys read from
// it. Everything that touches termios, escape sequences or signals lives behind this header.
#pragma once

#include <cstdint>

namespace console::terminal {

enum class Cursor { Hidden, Shown };

// Raw mode, the alternate screen, cursor hidden, autowrap off, the window title saved; handlers
// that undo it all.
// Started in the background, waits until it has the terminal. From here on every draw and every
// key read first waits while another process group has the terminal, and takes it again after.
void Open();
// Without a terminal only the keyboard break and the seed report on termination are wired.
void InstallHeadlessSignals();
// Sends the changes of the virtual screen, the side panel (when the terminal is wide enough for
// it) and the window title in one write, after waiting, if the terminal is smaller than the
// screen, until it is large enough.
void Flush(Cursor cursor);
// Sends the changes if the terminal is large enough; never waits. For the last picture.
void FlushForStop();
// Undoes Open, in reverse order. Safe to call again.
void Close();
// The next Flush clears the terminal and draws every cell, whatever it shows now.
void ForgetShown();

// Reads what the terminal has sent without waiting; true when a key is pending.
bool PollKeys();
// Waits until at least one more key is queued.
void WaitForKeys();
// Waits that long without reading keys; a keyboard break ends the wait at once.
void Sleep(uint16_t milliseconds);

// Back to the state before Open, without touching a terminal: for testing::Reset.
void Reset();

}  // namespace console::terminal
