/*
 * Turns SIGINT and SIGTERM into a stored signal number that the program polls, then lets it end by
 * that same signal.
 */
#include "console/stop_request.h"

#include <csignal>
#include <cstdlib>

namespace console {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

// Async-signal-safe: only a store.
extern "C" void RequestStop(int signal) {
  stopSignal = signal;
}

void Catch(int signal) {
  struct sigaction old {};
  sigaction(signal, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchStopRequests() {
  Catch(SIGINT);
  Catch(SIGTERM);
}

int StopRequested() {
  return stopSignal;
}

// If raise() returns, as it does while the signal is blocked, the exit status still names it: 143
// for SIGTERM, 128 + 15.
void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace console
