// The ends of a run: the fatal stop with its report, the keyboard break and the normal exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console_state.h"
#include "console/terminal.h"

namespace console {

namespace {

// An error met while already stopping (the terminal gone, for instance) must not recurse.
bool stopping = false;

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

std::string ReasonText(int errorNumber, int osError, std::string_view reason) {
  if (osError != 0) return std::strerror(osError);
  if (!reason.empty()) return std::string(reason);
  return std::string(ErrorName(errorNumber));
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
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", errorNumber,
                static_cast<unsigned>(operation), static_cast<unsigned>(device));
  return text;
}

void StopWithReport(int errorNumber, Operation operation, uint16_t device, std::string_view subject,
                    int osError, std::string_view reason) {
  if (stopping) {
    terminal::Close();
    std::_Exit(errorNumber);
  }
  stopping = true;
  std::string report = FormatReport(errorNumber, operation, device);
  ShowOnConsole(report);
  LeaveTerminal();
  std::string message =
      report + "\n" + std::string(subject) + ": " + ReasonText(errorNumber, osError, reason) + "\n";
  WriteAll(2, message);
  ReportSeed();
  std::_Exit(errorNumber);
}

void RunTimeError(int errorNumber, std::string_view subject, int osError) {
  Operation operation = errorNumber == kOutOfMemory ? Operation::AllocateMemory : Operation::Caller;
  StopWithReport(errorNumber, operation, kConsoleDevice, subject, osError);
}

// Files are left as they are: a partial turn must not reach the turn log.
void KeyboardBreak() {
  breakRequested = 0;
  stopping = true;
  PutText("^C");
  NewLine();
  LeaveTerminal();
  ReportSeed();
  std::_Exit(255);
}

void ExitProgram(int code) {
  stopping = true;
  LeaveTerminal();
  ReportSeed();
  std::exit(code);
}

void ResetStop() {
  stopping = false;
}

}  // namespace console
