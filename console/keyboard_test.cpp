/*
 * Drives the key waits headless: a test queues its input, calls KeyWaiting, GetKey, WaitForEnter
 * or Pause, and then checks the returned codes, the cells of the virtual screen or the cursor.
 * Input goes in as ready key codes through QueueKeys, or as raw bytes through QueueTerminalBytes,
 * which passes them through DecodeKeys first. The queue outlives a single test, so the fixture
 * resets the console on both sides of each one.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/run_time_error.h"
#include "console/screen.h"
#include "console/testing.h"

namespace console {
namespace {

using namespace std::string_literals;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Reset();
    OpenConsole();
  }
  void TearDown() override { testing::Reset(); }
};

// Reads cells from column 1 on; columns and rows count from 1 here.
std::string RowText(uint8_t row, uint8_t count) {
  std::string text;
  for (uint8_t column = 1; column <= count; ++column) {
    text.push_back(static_cast<char>(testing::CellAt(column, row).character));
  }
  return text;
}

TEST_F(KeyboardTest, KeyWaitingConsumesNothingAndGetKeyReadsInOrder) {
  EXPECT_FALSE(KeyWaiting());
  // The s suffix keeps the embedded zero; as a plain C string the input would end after "a".
  testing::QueueKeys("a\0H"s);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), '\0');
  EXPECT_EQ(GetKey(), 'H');
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(RowText(1, 3), "   ") << "GetKey does not echo";
}

TEST_F(KeyboardTest, WaitForEnterEchoesUpToEnterAndLeavesTheRest) {
  PlaceCursor(5, 3);
  testing::QueueKeys("ab\rq");
  WaitForEnter();
  EXPECT_EQ(testing::CellAt(5, 3).character, 'a');
  EXPECT_EQ(testing::CellAt(6, 3).character, 'b');
  EXPECT_EQ(testing::CursorColumn(), 1);
  EXPECT_EQ(testing::CursorRow(), 4);
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'q');
}

TEST_F(KeyboardTest, WaitForEnterErasesWithBackspaceAndSkipsKeysWithoutCharacter) {
  // DEL takes back y, the pair 0 and H is skipped, so x, z and w stand when four backspaces
  // arrive. The fourth finds the echo count at 0.
  testing::QueueKeys("xy\x7fz\0Hw\b\b\b\b\r"s);
  WaitForEnter();
  EXPECT_EQ(RowText(1, 4), "    ") << "backspace never erases more than was typed";
  testing::Reset();
  testing::QueueKeys("xy\x7fz\0Hw\r"s);
  WaitForEnter();
  EXPECT_EQ(RowText(1, 4), "xzw ") << "the scan code H is not echoed";
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, ATypedCharacterIsOneKeyPress) {
  // Five bytes make three keys: C5 99 is U+0159, C3 A9 is U+00E9, which has code 130 (0x82).
  testing::QueueTerminalBytes("\xc5\x99q\xc3\xa9");
  EXPECT_EQ(GetKey(), '?') << "r with caron: no PC code";
  EXPECT_EQ(GetKey(), 'q');
  EXPECT_EQ(GetKey(), '\x82') << "e with acute: its PC code";
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, WaitForEnterEchoesATypedCharacterAsItselfInOneCell) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  testing::QueueTerminalBytes(
      "a\xc5\x99\xc3\xa9\xc5\xa1\x7f"
      "b\r");
  WaitForEnter();
  const TypedBytes caron = {'\xc5', '\x99', 0, 0};
  EXPECT_EQ(testing::CellAt(1, 1).character, 'a');
  EXPECT_EQ(testing::CellAt(2, 1).typed, caron);
  EXPECT_EQ(testing::CellAt(3, 1).character, 0x82);
  EXPECT_EQ(testing::CellAt(3, 1).typed, TypedBytes{});
  // The DEL removed the two-byte C5 A1 in one step, so b lands in its cell.
  EXPECT_EQ(testing::CellAt(4, 1).character, 'b') << "backspace takes back the whole character";
  EXPECT_EQ(testing::CellAt(4, 1).typed, TypedBytes{});
  EXPECT_EQ(testing::CellAt(5, 1).character, ' ');
  EXPECT_EQ(testing::CursorRow(), 2);
}

TEST_F(KeyboardTest, WaitForEnterEndsWhenTheHeadlessKeysRunOut) {
  testing::QueueKeys("ok");
  WaitForEnter();
  EXPECT_EQ(RowText(1, 2), "ok");
  // The line end comes even though no Enter was queued.
  EXPECT_EQ(testing::CursorRow(), 2);
}

TEST_F(KeyboardTest, PauseWaitsAndKeepsKeysQueued) {
  testing::QueueKeys("k");
  auto start = std::chrono::steady_clock::now();
  Pause(60);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(60));
  // The upper bound is loose, so that a busy machine does not fail the test.
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'k');
}

TEST_F(KeyboardTest, GetKeyWithoutAQueuedKeyIsAReadError) {
  // The stop ends the process, so the call runs in a child whose exit code and stderr are matched.
  EXPECT_EXIT(GetKey(), ::testing::ExitedWithCode(kReadError),
              "Runtime error 100 at 0006:0000\\.\nkeyboard: no key is queued");
}

}  // namespace
}  // namespace console
