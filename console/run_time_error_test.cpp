/*
 * Checks how the process ends: the text of the report, the exit code or signal, the seed line, and
 * what stays in a file. Each ending happens in the child process of EXPECT_EXIT, which starts with
 * a copy of the state the test has set up, such as an announced seed, and whose changes do not
 * come back to the test. The pattern beside it is matched against the child's standard error; one
 * anchored at both ends also shows that nothing else was written, and an empty one accepts
 * whatever came.
 */
#include "console/run_time_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/memory.h"
#include "console/screen.h"
#include "console/signals.h"
#include "console/testing.h"
#include "console/text_file.h"

namespace console {
namespace {

// Reset comes first so that OpenConsole, which is to be called once, starts from a fresh console.
// The signal handlers it installs are in place in the children too.
class StopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Reset();
    OpenConsole();
  }
  void TearDown() override { testing::Reset(); }
};

// The number is decimal, padded to three digits, so 2 becomes 002; each half of the location is
// four upper-case hexadecimal digits, so device 0x2A becomes 002A and 0xBEEF fills its group.
TEST(RunTimeErrorReport, NumberHasThreeDigitsAndTheLocationTwoHexGroups) {
  EXPECT_EQ(FormatReport(101, Operation::WriteFile, 1), "Runtime error 101 at 0003:0001.");
  EXPECT_EQ(FormatReport(2, Operation::CreateFile, 0x2A), "Runtime error 002 at 0001:002A.");
  EXPECT_EQ(FormatReport(203, Operation::AllocateMemory, kConsoleDevice),
            "Runtime error 203 at 0007:0000.");
  EXPECT_EQ(FormatReport(5, Operation::Caller, 0xBEEF), "Runtime error 005 at 0000:BEEF.");
}

TEST_F(StopTest, RunTimeErrorExitsWithItsNumberAndNamesTheCause) {
  // With no system error (0) the reason is the error's own name. The number comes back whole as
  // the exit code because 203 fits in the eight bits a process status keeps.
  EXPECT_EXIT(RunTimeError(kOutOfMemory, "memory", 0), ::testing::ExitedWithCode(kOutOfMemory),
              "^Runtime error 203 at 0007:0000\\.\nmemory: Out of memory\n$");
  // Here EIO is given, so the reason is the system's text and not the name of error 100. A stop
  // called this way has the location 0000:0000, whatever its number.
  EXPECT_EXIT(RunTimeError(kReadError, "mapa.txt", EIO), ::testing::ExitedWithCode(kReadError),
              "^Runtime error 100 at 0000:0000\\.\nmapa.txt: Input/output error\n$");
}

TEST_F(StopTest, TheFileNameInTheReportCannotSteerTheTerminal) {
  // The name comes out in the $'...' quoting of ShowName: the escape byte as \x1b, the bell as \a,
  // the newline as \n, so it can neither set a title nor split the line. The backslashes are
  // doubled twice in the pattern, once for the C++ literal and once for the regular expression.
  EXPECT_EXIT(RunTimeError(kWriteError, "x\x1b]2;PWNED\a\n\xff", ENOSPC),
              ::testing::ExitedWithCode(kWriteError),
              "^Runtime error 101 at 0000:0000\\.\n\\$'x\\\\x1b]2;PWNED\\\\a\\\\n\\\\xff': No "
              "space left on device\n$");
}

// Many threads meeting faults at once: the first to stop owns the stop and its report reaches
// standard error whole; the others wait for its exit instead of ending the process first.
TEST_F(StopTest, ThreadsStoppingAtOnceGiveOneWholeReport) {
  // The joins are there to keep the main thread waiting: RunTimeError does not return, so the
  // process ends under them. A second report, or two reports mixed together, would not fit the
  // anchored pattern.
  EXPECT_EXIT(
      {
        std::vector<std::thread> threads;
        for (int thread = 0; thread < 32; ++thread) {
          threads.emplace_back([] { RunTimeError(kWriteError, "zazn.txt", ENOSPC); });
        }
        for (std::thread& running : threads) running.join();
      },
      ::testing::ExitedWithCode(kWriteError),
      "^Runtime error 101 at 0000:0000\\.\nzazn.txt: No space left on device\n$");
}

TEST_F(StopTest, TheSeedIsReportedLastWhenOneWasSet) {
  // Announced in the test's own process, so both children below inherit it. ReportSeed marks the
  // seed as reported only in the child that ends, which is why the second child can print it
  // again.
  AnnounceSeed(1234567890);
  EXPECT_EXIT(RunTimeError(kWriteError, "zazn.txt", ENOSPC), ::testing::ExitedWithCode(kWriteError),
              "No space left on device\ntarvolin: seed 1234567890\n$");
  EXPECT_EXIT(ExitProgram(0), ::testing::ExitedWithCode(0), "^tarvolin: seed 1234567890\n$");
}

TEST_F(StopTest, NoSeedLineWithoutASeed) {
  // The pattern asks for an empty standard error: with no seed line built, ReportSeed returns
  // before it writes anything, the outcome included.
  EXPECT_EXIT(ExitProgram(3), ::testing::ExitedWithCode(3), "^$");
}

// Stands for a block the system cannot give: make_unique sees the same bad_alloc.
struct Unobtainable {
  // Throwing from the constructor gives the failure without asking the system for a huge block.
  Unobtainable() { throw std::bad_alloc(); }
};

TEST_F(StopTest, RunningOutOfMemoryIsErrorTwoHundredThree) {
  // AllocateBlock has to turn the exception into the fatal stop. If it returned, the statement
  // would run to its end and the child would not exit with 203.
  EXPECT_EXIT(
      {
        auto block = AllocateBlock<Unobtainable>();
        std::printf("allocated at %p\n", static_cast<void*>(block.get()));
      },
      ::testing::ExitedWithCode(kOutOfMemory),
      "Runtime error 203 at 0007:0000\\.\nmemory: Out of memory");
}

// Headless, the break ends the process by SIGINT itself, so that a shell loop of runs stops.
TEST_F(StopTest, KeyboardBreakEndsTheNextConsoleOperation) {
  struct Case {
    const char* name;
    void (*operation)();
  };
  // Lambdas without captures convert to plain function pointers, so each call fits the table
  // whatever its arguments and result. A new console operation that must notice the break needs a
  // row here.
  const Case cases[] = {
      {"WriteChar", [] { WriteChar('x'); }},
      {"WriteText", [] { WriteText("x"); }},
      {"PlaceCursor", [] { PlaceCursor(1, 1); }},
      {"ClearScreen", [] { ClearScreen(); }},
      {"EndLine", [] { EndLine(); }},
      {"KeyWaiting", [] { KeyWaiting(); }},
      {"GetKey", [] { GetKey(); }},
      {"Pause", [] { Pause(0); }},
  };
  for (const Case& c : cases) {
    // The handler runs before raise returns and only records the request, so it is the operation
    // after it that must end the process. One that ignored the request would reach _Exit(0), and
    // KilledBySignal rejects an ordinary exit, even one with code 130.
    EXPECT_EXIT(
        {
          std::raise(SIGINT);
          c.operation();
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "")
        << c.name;
  }
}

TEST_F(StopTest, KeyboardBreakEndsAPauseEarly) {
  auto start = std::chrono::steady_clock::now();
  // raise sends the signal to the helper thread, so the handler runs there and not on the thread
  // inside Pause. The pause has to learn of the break from what OnBreak leaves behind: the flag
  // and the byte in the wake pipe.
  EXPECT_EXIT(
      {
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          std::raise(SIGINT);
        }).detach();
        Pause(20000);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  // The limit leaves a slow machine plenty of room, yet a pause that ran to its end would overstep
  // it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(StopTest, KeyboardBreakLeavesBufferedFileTextUnwritten) {
  std::string path = ::testing::TempDir() + "break_zazn.txt";
  // FlushFile puts the first text in the file, while the second is still in the buffer when the
  // break comes. Writing it out on the way would leave part of a turn in the log.
  EXPECT_EXIT(
      {
        TextFile log;
        FileNumbers numbers;
        CreateForWriting(log, path, numbers);
        WriteText(log, "flushed");
        FlushFile(log);
        WriteText(log, "partial turn");
        std::raise(SIGINT);
        WriteChar('x');
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(contents.str(), "flushed");
  std::remove(path.c_str());
}

// Reads the bytes without translation. A file that cannot be opened gives an empty string, so a
// missing file shows up as a failed comparison.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// SIGINT and SIGXFSZ are left out because the console treats them differently: one is the keyboard
// break, the other is ignored.
const int kEndingSignals[] = {SIGHUP,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSYS,  SIGTRAP, SIGSEGV,
                              SIGBUS,    SIGFPE,  SIGILL,  SIGABRT, SIGPWR};

TEST_F(StopTest, EveryEndingSignalEndsTheProcessByItselfAfterTheSeedLine) {
  std::vector<int> signals(std::begin(kEndingSignals), std::end(kEndingSignals));
  // The real-time signals have no constant numbers on Linux, so they are added at run time; the
  // two ends stand for the range.
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
  AnnounceSeed(77);
  for (int signalNumber : signals) {
    // OnEnding reports the seed and raises the same signal again, now with its default action. The
    // child must therefore die of that very signal, with exactly one seed line written.
    EXPECT_EXIT(
        {
          std::raise(signalNumber);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "^tarvolin: seed 77\n$")
        << strsignal(signalNumber);
  }
}

TEST_F(StopTest, SignalsIgnoredAtTheStartStayIgnoredAndSigxfszIsIgnored) {
  for (int signalNumber : {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGPIPE, SIGXFSZ}) {
    // SetUp has already installed handlers, so the child resets them, ignores the signal and opens
    // the console anew; only then is SIG_IGN what TakeAction finds. SIGXFSZ is not ignored
    // beforehand, since OpenConsole must do that itself. The WriteChar shows that an ignored
    // SIGINT leaves no break waiting.
    EXPECT_EXIT(
        {
          testing::Reset();
          if (signalNumber != SIGXFSZ) std::signal(signalNumber, SIG_IGN);
          OpenConsole();
          std::raise(signalNumber);
          WriteChar('x');
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << strsignal(signalNumber);
  }
}

// A signal that lands while a flush is being written takes the flush back, as a failed write
// does, so that the turn log ends on its last whole turn.
TEST_F(StopTest, AnEndingSignalDuringAFlushCutsTheFileBack) {
  std::string path = ::testing::TempDir() + "signal_zazn.txt";
  // BeginFlush is given 10, the length of "whole turn", as the length to go back to. The direct
  // write makes the file 19 bytes long, and as EndFlush has not been called, the handler cuts it
  // to 10 again.
  EXPECT_EXIT(
      {
        TextFile log;
        FileNumbers numbers;
        CreateForWriting(log, path, numbers);
        WriteText(log, "whole turn");
        FlushFile(log);
        signals::BeginFlush(log.descriptor, 10);
        (void)!::write(log.descriptor, "half a tu", 9);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(FileText(path), "whole turn");
  std::remove(path.c_str());
}

// A real allocation that fails, where the allocator lets it; AddressSanitizer's allocator stops
// the process itself, so there the handler that operator new calls stands for it.
void AllocateTooMuch() {
#ifdef __SANITIZE_ADDRESS__
  std::get_new_handler()();
#else
  // On a 64-bit machine this is 2^63 - 1, more than can be given. A count above the largest object
  // size would throw before operator new was called, and its handler would not run.
  std::size_t tooMuch = std::numeric_limits<std::size_t>::max() / 2;
  auto* bytes = new char[tooMuch];
  // Using the pointer keeps the compiler from leaving the allocation out.
  std::printf("allocated at %p\n", static_cast<void*>(bytes));
#endif
}

TEST_F(StopTest, OperatorNewThatFindsNoMemoryIsErrorTwoHundredThree) {
  // No exception is caught here: the stop has to come from the handler that operator new calls.
  EXPECT_EXIT(AllocateTooMuch(), ::testing::ExitedWithCode(kOutOfMemory),
              "^Runtime error 203 at 0007:0000\\.\nmemory: Out of memory\n$");
}

}  // namespace
}  // namespace console
