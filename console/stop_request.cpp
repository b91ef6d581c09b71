/*
 * Passes stop requests on to console::signals, which keeps their state.
 */
#include "console/stop_request.h"

#include "console/signals.h"

namespace console {

void CatchStopRequests() {
  signals::InstallStopRequests();
}

int StopRequested() {
  // Without the qualifier this would call itself without end.
  return signals::StopRequested();
}

void EndBySignal(int signal) {
  signals::EndBySignal(signal);
}

}  // namespace console
