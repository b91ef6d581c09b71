#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "console/console.h"
#include "console/console_state.h"

namespace console {
namespace {

class StopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Reset();
    OpenConsole();
  }
  void TearDown() override { testing::Reset(); }
};

TEST(RunTimeErrorReport, NumberHasThreeDigitsAndTheLocationTwoHexGroups) {
  EXPECT_EQ(FormatReport(101, Operation::WriteFile, 1), "Runtime error 101 at 0003:0001.");
  EXPECT_EQ(FormatReport(2, Operation::CreateFile, 0x2A), "Runtime error 002 at 0001:002A.");
  EXPECT_EQ(FormatReport(203, Operation::AllocateMemory, kConsoleDevice),
            "Runtime error 203 at 0007:0000.");
  EXPECT_EQ(FormatReport(5, Operation::Caller, 0xBEEF), "Runtime error 005 at 0000:BEEF.");
}

TEST_F(StopTest, RunTimeErrorExitsWithItsNumberAndNamesTheCause) {
  EXPECT_EXIT(RunTimeError(kOutOfMemory, "memory", 0), ::testing::ExitedWithCode(kOutOfMemory),
              "^Runtime error 203 at 0007:0000\\.\nmemory: Out of memory\n$");
  EXPECT_EXIT(RunTimeError(kReadError, "mapa.txt", EIO), ::testing::ExitedWithCode(kReadError),
              "^Runtime error 100 at 0000:0000\\.\nmapa.txt: Input/output error\n$");
}

TEST_F(StopTest, TheSeedIsReportedLastWhenOneWasSet) {
  AnnounceSeed(1234567890);
  EXPECT_EXIT(RunTimeError(kWriteError, "zazn.txt", ENOSPC), ::testing::ExitedWithCode(kWriteError),
              "No space left on device\ntarvolin: seed 1234567890\n$");
  EXPECT_EXIT(ExitProgram(0), ::testing::ExitedWithCode(0), "^tarvolin: seed 1234567890\n$");
}

TEST_F(StopTest, NoSeedLineWithoutASeed) {
  EXPECT_EXIT(ExitProgram(3), ::testing::ExitedWithCode(3), "^$");
}

// Stands for a block the system cannot give: make_unique sees the same bad_alloc.
struct Unobtainable {
  Unobtainable() { throw std::bad_alloc(); }
};

TEST_F(StopTest, RunningOutOfMemoryIsErrorTwoHundredThree) {
  EXPECT_EXIT(
      {
        auto block = AllocateBlock<Unobtainable>();
        std::printf("allocated at %p\n", static_cast<void*>(block.get()));
      },
      ::testing::ExitedWithCode(kOutOfMemory),
      "Runtime error 203 at 0007:0000\\.\nmemory: Out of memory");
}

TEST_F(StopTest, KeyboardBreakEndsTheNextConsoleOperation) {
  struct Case {
    const char* name;
    void (*operation)();
  };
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
    EXPECT_EXIT(
        {
          std::raise(SIGINT);
          c.operation();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "")
        << c.name;
  }
}

TEST_F(StopTest, KeyboardBreakEndsAPauseEarly) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          std::raise(SIGINT);
        }).detach();
        Pause(20000);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(StopTest, KeyboardBreakLeavesBufferedFileTextUnwritten) {
  std::string path = ::testing::TempDir() + "break_zazn.txt";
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
      ::testing::ExitedWithCode(255), "");
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(contents.str(), "flushed");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace console
