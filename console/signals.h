// Signal handling of the layer. Handlers only set flags, write to the wake pipe, and restore
// the terminal with async-signal-safe calls.
#pragma once

#include <csignal>

namespace console::signals {

inline volatile std::sig_atomic_t resized = 0;

// SIGINT becomes the keyboard break; SIGTERM, SIGHUP and SIGQUIT report the seed and end the
// process with their default action.
void InstallCommon();
// Also SIGWINCH, the crash signals (terminal restored, then the default action) and job control
// (terminal restored while stopped, raw mode again on SIGCONT).
void InstallTerminal();
void RestoreDefaults();

// The read end of the pipe the handlers write to, so that poll() wakes; -1 before InstallCommon.
int WakeDescriptor();
void DrainWake();

}  // namespace console::signals
