// Stop requests: SIGINT and SIGTERM asking work of many pieces to end each piece it has begun at
// a clean point, instead of ending the process at once.
#pragma once

namespace console {

// From here on SIGINT and SIGTERM only set the request; a signal ignored when the program
// started stays ignored.
void CatchStopRequests();
// The signal that asked to stop, or 0.
int StopRequested();
// Ends the process by that signal, with its default action, as if it had not been caught.
[[noreturn]] void EndBySignal(int signal);

}  // namespace console
