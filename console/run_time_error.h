// The end of the program: the run-time error report, the exit, and the lines on standard error
// that say what the run came to and which seed repeats it.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The seed of the run. When the program ends, after the terminal is given back, the seed goes to
// standard error as "tarvolin: seed N" (not when no seed was ever announced), followed on the
// same line by `options`, the options that repeat the run beside the seed (cut past 480 bytes).
void AnnounceSeed(uint32_t seed, std::string_view options = {});
// One line on what the run came to, written on standard error just before the seed line.
void AnnounceOutcome(std::string_view text);

// The exit code of a run refused because of its command line or its terminal.
inline constexpr int kUsageExitCode = 2;
// The exit code of a run refused because another run is going on in its folder: a temporary
// failure, as in sysexits.h, since the same command will work once that run is over.
inline constexpr int kFolderInUseExitCode = 75;

// Error numbers of the run-time error report.
inline constexpr int kNoSuchFile = 2;
inline constexpr int kNoSuchDirectory = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kOutOfMemory = 203;

// The fatal stop: the run-time error report on the console ("Runtime error 101 at 0003:0001."
// on a line of its own), the terminal restored, the same report and "subject: reason" on
// standard error (the reason is the system's text for osError, or the error's name when osError
// is 0), then the seed line; exit code = errorNumber. Nothing is flushed or closed.
//
// The report's location is operation:device, in hexadecimal. Operation: 0001 creating a file,
// 0002 reading a file, 0003 writing a file, 0004 closing a file, 0005 writing to the terminal,
// 0006 reading the keyboard, 0007 allocating memory, 0008 setting the terminal up, 0000 a
// stop called by the program itself. Device: the file's number (TextFile::number: 1 for the
// first file opened or created in the run, 2 for the next, ...), or 0000 for the console and
// memory.
[[noreturn]] void RunTimeError(int errorNumber, std::string_view subject, int osError);

// Ends the process with that code, the terminal restored and the seed reported.
[[noreturn]] void ExitProgram(int code);

}  // namespace console
