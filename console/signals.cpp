#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/console_state.h"
#include "console/terminal_mode.h"

namespace console::signals {

namespace {

int wakePipe[2] = {-1, -1};

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kAllHandled[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGWINCH, SIGSEGV, SIGBUS,
                               SIGFPE, SIGILL,  SIGABRT, SIGTSTP, SIGCONT,  SIGTTOU};

// async-signal-safe: write() only; errno is kept for the interrupted code.
void Wake() {
  int savedErrno = errno;
  char byte = 0;
  if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnBreak(int) {
  breakRequested = 1;
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

// Installed with SA_RESETHAND, so raising the signal again ends the process the default way
// once the handler returns and the signal is unblocked.
void OnFatal(int signalNumber) {
  terminal::RestoreModeFromSignal();
  ReportSeed();
  ::raise(signalNumber);
}

void Handle(int signalNumber, void (*handler)(int), unsigned flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(flags);
  ::sigaction(signalNumber, &action, nullptr);
}

void OnSuspend(int);

void OnContinue(int) {
  terminal::EnterModeFromSignal();
  Handle(SIGTSTP, OnSuspend, SA_RESTART);
  resized = 1;
  Wake();
}

// The shell gets its terminal back while the program is stopped.
void OnSuspend(int) {
  terminal::SuspendModeFromSignal();
  Handle(SIGTSTP, SIG_DFL, 0);
  ::raise(SIGTSTP);
}

void OpenWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    int osError = errno;
    StopWithReport(ErrorNumberForOsError(osError, false), Operation::TerminalSetup, kConsoleDevice,
                   "signals", osError);
  }
}

}  // namespace

void InstallCommon() {
  OpenWakePipe();
  Handle(SIGINT, OnBreak, SA_RESTART);
  for (int signalNumber : kTerminationSignals) Handle(signalNumber, OnFatal, SA_RESETHAND);
}

void InstallTerminal() {
  InstallCommon();
  // The shell may take the terminal back before the handler below restores its modes (a job
  // whose other processes stopped first); tcsetattr must then still work, not stop the process.
  Handle(SIGTTOU, SIG_IGN, 0);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  for (int signalNumber : kCrashSignals) Handle(signalNumber, OnFatal, SA_RESETHAND);
  Handle(SIGTSTP, OnSuspend, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
}

void RestoreDefaults() {
  for (int signalNumber : kAllHandled) Handle(signalNumber, SIG_DFL, 0);
  resized = 0;
}

int WakeDescriptor() {
  return wakePipe[0];
}

void DrainWake() {
  char bytes[64];
  while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace console::signals
