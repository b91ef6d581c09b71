// Raw mode and the terminal's screen modes, switched on and off. The restoring calls are
// async-signal-safe: only write() and tcsetattr().
#pragma once

namespace console::terminal {

// Saves the terminal's mode, switches to raw mode and the alternate screen with the cursor
// hidden and autowrap off. False, with errno set, when the terminal refuses.
bool EnterMode();
// Undoes EnterMode in reverse order; does nothing when the mode is not entered.
void RestoreMode();
// For the handlers: RestoreMode, and for a stop of the job a mark that the mode is to be
// entered again when the job goes on.
void RestoreModeFromSignal();
void SuspendModeFromSignal();
void EnterModeFromSignal();

}  // namespace console::terminal
