#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

std::string Extended(uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

struct Case {
  const char* name;
  std::string bytes;
  bool inputMayContinue;
  std::string keys;
  std::size_t consumed;
};

TEST(KeyDecoder, TurnsTerminalBytesIntoKeys) {
  const std::string esc = "\x1b";
  const Case cases[] = {
      {"plain keys", "wadx q", true, "wadx q", 6},
      {"enter and control keys", "\r\x03\x7f", true, "\r\x03\x7f", 3},
      {"up", esc + "[A", true, Extended(kScanUp), 3},
      {"down", esc + "[B", true, Extended(kScanDown), 3},
      {"right", esc + "[C", true, Extended(kScanRight), 3},
      {"left", esc + "[D", true, Extended(kScanLeft), 3},
      {"application-mode up", esc + "OA", true, Extended(kScanUp), 3},
      {"ctrl-left", esc + "[1;5D", true, Extended(kScanLeft), 6},
      {"home", esc + "[H", true, Extended(kScanHome), 3},
      {"home, tilde form", esc + "[1~", true, Extended(kScanHome), 4},
      {"end", esc + "[F", true, Extended(kScanEnd), 3},
      {"end, tilde form", esc + "[4~", true, Extended(kScanEnd), 4},
      {"insert", esc + "[2~", true, Extended(kScanInsert), 4},
      {"delete", esc + "[3~", true, Extended(kScanDelete), 4},
      {"page up", esc + "[5~", true, Extended(kScanPageUp), 4},
      {"page down", esc + "[6~", true, Extended(kScanPageDown), 4},
      {"shift-tab", esc + "[Z", true, Extended(kScanShiftTab), 3},
      {"F1", esc + "OP", true, Extended(kScanF1), 3},
      {"F4", esc + "OS", true, Extended(kScanF1 + 3), 3},
      {"F1, tilde form", esc + "[11~", true, Extended(kScanF1), 5},
      {"F5", esc + "[15~", true, Extended(kScanF1 + 4), 5},
      {"F6", esc + "[17~", true, Extended(kScanF1 + 5), 5},
      {"F10", esc + "[21~", true, Extended(kScanF1 + 9), 5},
      {"F11", esc + "[23~", true, Extended(kScanF11), 5},
      {"F12", esc + "[24~", true, Extended(kScanF12), 5},
      {"shift-F3", esc + "[1;2R", true, Extended(kScanF1 + 2), 6},
      {"console F2", esc + "[[B", true, Extended(kScanF1 + 1), 4},
      {"alt-x", esc + "x", true, Extended(45), 2},
      {"alt-Q", esc + "Q", true, Extended(16), 2},
      {"alt-1 and alt-0", esc + "1" + esc + "0", true, Extended(kScanAltOne) + Extended(129), 4},
      {"keys around a sequence", "a" + esc + "[Bb", true, "a" + Extended(kScanDown) + "b", 5},
      {"two sequences", esc + "[A" + esc + "OB", true, Extended(kScanUp) + Extended(kScanDown), 6},
      {"esc esc", esc + esc, false, "\x1b\x1b", 2},
      {"lone esc, more may follow", esc, true, "", 0},
      {"lone esc after the wait", esc, false, "\x1b", 1},
      {"split sequence waits", "w" + esc + "[", true, "w", 1},
      {"split sequence with parameters waits", esc + "[1;5", true, "", 0},
      {"cut-off sequence is dropped", esc + "[1;5", false, "", 5},
      {"cut-off single shift is dropped", esc + "O", false, "", 2},
      {"unknown tilde key is dropped", esc + "[99~", true, "", 5},
      {"unknown final is dropped", esc + "[5n" + "k", true, "k", 5},
      {"mouse report is dropped", esc + "[<0;10;20M" + "k", true, "k", 12},
      {"focus report is dropped", esc + "[I", true, "", 3},
      {"unknown single shift is dropped", esc + "Ox", true, "", 3},
      {"alt with punctuation is dropped", esc + "," + "k", true, "k", 3},
      {"control byte ends a sequence", esc + "[1\r", true, "\r", 4},
      {"runaway sequence is dropped", esc + "[" + std::string(40, '1') + "A", true,
       std::string(10, '1') + "A", 43},
  };
  for (const Case& c : cases) {
    DecodedKeys decoded = DecodeKeys(c.bytes, c.inputMayContinue);
    EXPECT_EQ(decoded.keys, c.keys) << c.name;
    EXPECT_EQ(decoded.consumed, c.consumed) << c.name;
  }
}

// The same sequences fed one byte at a time, as a slow terminal would send them.
TEST(KeyDecoder, SequencesSplitAcrossReadsGiveTheSameKeys) {
  const std::string stream = "a\x1b[A\x1b[1;5C\x1bOQ\x1b[24~\x1b[<0;1;2mz\x1b[[E";
  const std::string expected = "a" + Extended(kScanUp) + Extended(kScanRight) +
                               Extended(kScanF1 + 1) + Extended(kScanF12) + "z" +
                               Extended(kScanF1 + 4);
  std::string pending;
  std::string keys;
  for (char byte : stream) {
    pending.push_back(byte);
    DecodedKeys decoded = DecodeKeys(pending, true);
    keys += decoded.keys;
    pending.erase(0, decoded.consumed);
  }
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(pending.empty());
}

}  // namespace
}  // namespace console
