// The ends of a run: the fatal stop with its report, the keyboard break and the normal exit.
#include "console/run_time_error.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "console/console_state.h"
#include "console/shown_name.h"
#include "console/signals.h"
#include "console/terminal.h"

namespace console {

namespace {

// The first thread to stop the process owns the stop; an error it meets while stopping (the
// terminal gone, for instance) must not recurse, and any other thread that comes to stop waits
// for the owner's exit, so that the first fault's report is the one that reaches standard error.
std::atomic<bool> stopClaimed{false};
thread_local bool stoppingHere = false;

// False when another thread owns the stop: then it never returns.
bool ClaimStop() {
  if (stoppingHere) return false;
  if (stopClaimed.exchange(true)) {
    for (;;) ::pause();
  }
  stoppingHere = true;
  return true;
}

// Running out of memory anywhere, from the program's first allocation on, is the fatal stop 203;
// set before main, so that no allocation comes before it.
const std::new_handler kNewHandlerBefore = std::set_new_handler(StopOnOutOfMemory);

std::string_view ErrorName(int errorNumber) {
  switch (errorNumber) {
    case kNoSuchFile:
      return "No such file";
    case kNoSuchDirectory:
      return "No such directory";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "Access denied";
    case kReadError:
      return "Read error";
    case kWriteError:
      return "Write error";
    case kOutOfMemory:
      return "Out of memory";
    default:
      return "Error";
  }
}

std::string_view ReasonText(int errorNumber, int osError, std::string_view reason) {
  if (osError != 0) return std::strerror(osError);
  if (!reason.empty()) return reason;
  return ErrorName(errorNumber);
}

// The report in a buffer of its own: the stop must not need memory, which may be what ran out.
struct ReportText {
  char text[48];
  std::string_view View() const { return text; }
};

ReportText MakeReport(int errorNumber, Operation operation, uint16_t device) {
  ReportText report;
  std::snprintf(report.text, sizeof report.text, "Runtime error %03d at %04X:%04X.", errorNumber,
                static_cast<unsigned>(operation), static_cast<unsigned>(device));
  return report;
}

void ShowOnConsole(std::string_view report) {
  if (virtualScreen.column != 0) NewLine();
  PutText(report);
  NewLine();
}

void LeaveTerminal() {
  if (!terminalOpen) return;
  terminal::FlushForStop();
  terminal::Close();
}

}  // namespace

std::string FormatReport(int errorNumber, Operation operation, uint16_t device) {
  return std::string(MakeReport(errorNumber, operation, device).View());
}

void StopWithReport(int errorNumber, Operation operation, uint16_t device, std::string_view subject,
                    int osError, std::string_view reason) {
  if (!ClaimStop()) {
    terminal::Close();
    std::_Exit(errorNumber);
  }
  ReportText report = MakeReport(errorNumber, operation, device);
  ShowOnConsole(report.View());
  LeaveTerminal();
  WriteAll(2, report.View());
  WriteAll(2, "\n");
  // The subject is a file's name: shown safely, and without memory, which may be what ran out.
  ShowName(
      subject, [](void*, std::string_view piece) { WriteAll(2, piece); }, nullptr);
  for (std::string_view part :
       {std::string_view(": "), ReasonText(errorNumber, osError, reason), std::string_view("\n")}) {
    WriteAll(2, part);
  }
  ReportSeed();
  std::_Exit(errorNumber);
}

void StopOnOutOfMemory() {
  StopWithReport(kOutOfMemory, Operation::AllocateMemory, kConsoleDevice, "memory", 0);
}

void RunTimeError(int errorNumber, std::string_view subject, int osError) {
  Operation operation = errorNumber == kOutOfMemory ? Operation::AllocateMemory : Operation::Caller;
  StopWithReport(errorNumber, operation, kConsoleDevice, subject, osError);
}

// Files are left as they are: a partial turn must not reach the turn log.
void KeyboardBreak() {
  breakRequested = 0;
  ClaimStop();
  PutText("^C");
  NewLine();
  LeaveTerminal();
  ReportSeed();
  if (selectedBackEnd == BackEnd::Headless) signals::EndBySignal(SIGINT);
  std::_Exit(255);
}

void ExitProgram(int code) {
  ClaimStop();
  LeaveTerminal();
  ReportSeed();
  std::exit(code);
}

void ResetStop() {
  stoppingHere = false;
  stopClaimed = false;
}

}  // namespace console
