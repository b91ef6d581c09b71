// Signal handling of the layer. Handlers only set flags, write to the wake pipe, cut back an
// unfinished flush and restore the terminal, all with async-signal-safe calls.
#pragma once

#include <sys/types.h>

#include <csignal>

namespace console::signals {

inline volatile std::sig_atomic_t resized = 0;
// Set when the process goes on after a stop: the terminal is to be taken again.
inline volatile std::sig_atomic_t continued = 0;

// SIGINT becomes the keyboard break. Every other signal whose default action ends the process
// gets a handler that cuts back an unfinished flush, restores the terminal and reports the seed,
// and then ends the process by that same signal. SIGXFSZ is ignored, so that a write past the
// file-size limit fails with EFBIG instead. A signal that was ignored when the program started
// stays ignored.
void InstallCommon();
// For work of many pieces, each to be ended at a clean point: SIGINT and every signal whose
// default action ends the process only ask for a stop (StopRequested), and SIGXFSZ is ignored as
// above. A fault the system raises on a thread at fault (a bad address, say) still ends the
// process at once, by its signal. A signal ignored when the program started stays ignored.
void InstallStopRequests();
// The signal that last asked for a stop, or 0.
int StopRequested();
// Also SIGWINCH and job control: the terminal given back on SIGTSTP before the process stops,
// and to be taken again when it goes on (SIGCONT sets `continued`).
void InstallTerminal();
// Back to the dispositions the program started with.
void RestoreDefaults();
// Whether the program handles the signal: false when it was ignored at the start.
bool Handled(int signalNumber);

// Ends the process by the signal, the way its default action does: for the main path, once the
// terminal is restored and the seed reported. When the signal is ignored, exits with 128 + it.
[[noreturn]] void EndBySignal(int signalNumber);

// A flush of `descriptor` that began at `length`: until EndFlush, a handler that ends the process
// cuts the file back to that length, so that no part of the flush stays.
void BeginFlush(int descriptor, off_t length);
void EndFlush();

// The read end of the pipe the handlers write to, so that poll() wakes; -1 before InstallCommon.
int WakeDescriptor();
void DrainWake();

// Blocks the handled signals for as long as it lives: the terminal's mode is then changed, or the
// handlers put in place, with no handler running half-way through.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace console::signals
