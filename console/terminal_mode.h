// Raw mode and the terminal's screen modes, switched on and off. RestoreMode is
// async-signal-safe: only write() and tcsetattr().
#pragma once

#include <csignal>

namespace console::terminal {

// Set while a frame is on its way to the terminal. A stop or an end that comes in the middle of
// it first cancels whatever escape sequence the frame was cut in (CAN), so that the terminal reads
// the sequences that give it back as they are meant, not as the rest of a title.
inline volatile std::sig_atomic_t frameBeingSent = 0;

// Saves the terminal's mode and its window title, switches to raw mode and the alternate screen
// with the cursor hidden and autowrap off. False, with errno set, when the terminal refuses.
bool EnterMode();
// Switches to them again after a stop or a spell in the background, over whatever the terminal
// was left in; the mode saved by EnterMode stays the one given back at the end.
bool ReenterMode();
// Undoes EnterMode in reverse order; does nothing when the mode is not entered.
void RestoreMode();

}  // namespace console::terminal
