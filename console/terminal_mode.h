// Raw mode and the terminal's screen modes, switched on and off. RestoreMode is
// async-signal-safe: only write() and tcsetattr().
#pragma once

namespace console::terminal {

// Saves the terminal's mode and its window title, switches to raw mode and the alternate screen
// with the cursor hidden and autowrap off. False, with errno set, when the terminal refuses.
bool EnterMode();
// Switches to them again after a stop or a spell in the background, over whatever the terminal
// was left in; the mode saved by EnterMode stays the one given back at the end.
bool ReenterMode();
// Undoes EnterMode in reverse order; does nothing when the mode is not entered.
void RestoreMode();

}  // namespace console::terminal
