#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/console_state.h"
#include "console/terminal_mode.h"

namespace console::signals {

namespace {

int wakePipe[2] = {-1, -1};

// The signals whose default action ends the process, but for SIGINT, the keyboard break, and
// SIGXFSZ, which is ignored. The real-time signals are added at run time.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU,   SIGIO,   SIGSYS,  SIGTRAP, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// What the program found for each signal it changed, to be put back.
struct Disposition {
  bool changed = false;
  bool ignoredAtStart = false;
  struct sigaction original {};
};
Disposition dispositions[NSIG];

// Each thread's own: the threads of an experiment flush files of their own at once. A handler
// that ends the process runs on the thread it interrupted, the only one of a single run.
thread_local volatile int flushDescriptor = -1;
thread_local volatile off_t flushLength = 0;

// Set by a handler on one thread, read by the workers on the others: an atomic that takes no
// lock is both safe in a handler and free of a race between threads.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// async-signal-safe: write() only; errno is kept for the interrupted code.
void Wake() {
  int savedErrno = errno;
  char byte = 0;
  if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void CutBackUnfinishedFlush() {
  if (flushDescriptor >= 0) (void)!::ftruncate(flushDescriptor, flushLength);
}

void OnBreak(int) {
  breakRequested = 1;
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

// Installed with SA_RESETHAND and with every signal blocked, so raising the signal again ends
// the process the default way once the handler returns and the mask is lifted.
void OnEnding(int signalNumber) {
  CutBackUnfinishedFlush();
  terminal::RestoreMode();
  ReportSeed();
  ::raise(signalNumber);
}

// Changes the disposition, remembering the first one found; a signal ignored at the start is
// left ignored. False when it was left. The first change reads what it replaces in the same call,
// and puts back at once a signal it finds ignored: its callers hold every signal meanwhile, and
// one that came for an ignored signal is dropped as SIG_IGN is put back.
bool TakeAction(int signalNumber, const struct sigaction& action) {
  Disposition& disposition = dispositions[signalNumber];
  if (disposition.ignoredAtStart) return false;
  if (disposition.changed) {
    ::sigaction(signalNumber, &action, nullptr);
    return true;
  }
  if (::sigaction(signalNumber, &action, &disposition.original) != 0) return false;
  if (disposition.original.sa_handler == SIG_IGN) {
    ::sigaction(signalNumber, &disposition.original, nullptr);
    disposition.ignoredAtStart = true;
    return false;
  }
  disposition.changed = true;
  return true;
}

bool Take(int signalNumber, void (*handler)(int), int flags, bool blockAll) {
  struct sigaction action {};
  action.sa_handler = handler;
  if (blockAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = flags;
  return TakeAction(signalNumber, action);
}

// A fault of the program's own, which the system raises on the thread at fault: returning from
// the handler would only meet it again.
bool RaisedByFault(int signalNumber, const siginfo_t* info) {
  switch (signalNumber) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
      return info != nullptr && info->si_code > 0;
    default:
      return false;
  }
}

// async-signal-safe: a store, or sigaction to let a real fault end the process the default way
// once the handler returns.
void OnStopRequest(int signalNumber, siginfo_t* info, void*) {
  if (RaisedByFault(signalNumber, info)) {
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &ending, nullptr);
    return;
  }
  stopSignal = signalNumber;
}

// As Take, for a handler that is told where the signal came from.
bool TakeWithInfo(int signalNumber, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  return TakeAction(signalNumber, action);
}

void OnSuspend(int);

// For the stop's handler: a call it lands in returns (EINTR) instead of being made again after
// the job goes on, so that a write of a frame cut by the stop is not sent on over the shell's
// screen. Every call of the terminal back end takes EINTR.
constexpr int kRestartNothing = 0;

void OnContinue(int) {
  Take(SIGTSTP, OnSuspend, kRestartNothing, false);
  continued = 1;
  resized = 1;
  Wake();
}

// The shell gets its terminal back while the program is stopped; raised again with the default
// action, the signal stops the process when the handler returns.
void OnSuspend(int) {
  int savedErrno = errno;
  terminal::RestoreMode();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  ::raise(SIGTSTP);
  errno = savedErrno;
}

void OpenWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    int osError = errno;
    StopWithReport(ErrorNumberForOsError(osError, false), Operation::TerminalSetup, kConsoleDevice,
                   "signals", osError);
  }
}

std::vector<int> EndingSignals() {
  std::vector<int> all(std::begin(kEndingSignals), std::end(kEndingSignals));
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    all.push_back(signalNumber);
  }
  return all;
}

}  // namespace

void InstallCommon() {
  HeldSignals held;
  OpenWakePipe();
  Take(SIGINT, OnBreak, SA_RESTART, false);
  Take(SIGXFSZ, SIG_IGN, 0, false);
  for (int signalNumber : EndingSignals())
    Take(signalNumber, OnEnding, static_cast<int>(SA_RESETHAND), true);
}

void InstallStopRequests() {
  HeldSignals held;
  Take(SIGXFSZ, SIG_IGN, 0, false);
  TakeWithInfo(SIGINT, OnStopRequest);
  for (int signalNumber : EndingSignals()) TakeWithInfo(signalNumber, OnStopRequest);
}

int StopRequested() {
  return stopSignal.load();
}

void InstallTerminal() {
  HeldSignals held;
  InstallCommon();
  // The shell may take the terminal back before the handler below restores its modes (a job
  // whose other processes stopped first); tcsetattr must then still work, not stop the process.
  Take(SIGTTOU, SIG_IGN, 0, false);
  Take(SIGWINCH, OnResize, SA_RESTART, false);
  Take(SIGTSTP, OnSuspend, kRestartNothing, false);
  Take(SIGCONT, OnContinue, SA_RESTART, false);
}

void RestoreDefaults() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    Disposition& disposition = dispositions[signalNumber];
    if (disposition.changed) ::sigaction(signalNumber, &disposition.original, nullptr);
    disposition = Disposition{};
  }
  resized = 0;
  continued = 0;
  stopSignal = 0;
}

bool Handled(int signalNumber) {
  const Disposition& disposition = dispositions[signalNumber];
  return disposition.changed && !disposition.ignoredAtStart;
}

void EndBySignal(int signalNumber) {
  if (!dispositions[signalNumber].ignoredAtStart) {
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &ending, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
  }
  std::_Exit(128 + signalNumber);
}

void BeginFlush(int descriptor, off_t length) {
  flushLength = length;
  flushDescriptor = descriptor;
}

void EndFlush() {
  flushDescriptor = -1;
}

int WakeDescriptor() {
  return wakePipe[0];
}

void DrainWake() {
  char bytes[64];
  while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

HeldSignals::HeldSignals() {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous_);
}

HeldSignals::~HeldSignals() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace console::signals
