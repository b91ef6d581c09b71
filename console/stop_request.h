// Stop requests: SIGINT, SIGTERM and every other signal that would end the process asking work
// of many pieces to end each piece it has begun at a clean point, instead of ending the process
// at once.
#pragma once

namespace console {

// From here on those signals only set the request, and SIGXFSZ is ignored, so that a write past
// the file-size limit is a write error; a signal ignored when the program started stays ignored.
void CatchStopRequests();
// The signal that asked to stop, or 0.
int StopRequested();
// Ends the process by that signal, with its default action, as if it had not been caught.
[[noreturn]] void EndBySignal(int signal);

}  // namespace console
