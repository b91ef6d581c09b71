/*
 * Checks DecodeKeys with tables of byte strings, each with the keys and the consumed count it must
 * give, and with streams fed one byte at a time. The first table compares key codes as plain
 * strings and checks apart from them that no typed bytes were kept; the tests on typed characters
 * compare whole Key values, code and bytes together. The split tests hold a pending buffer, add a
 * byte, decode, and erase just what was consumed, so an unfinished sequence stays at the front
 * until its last byte comes.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace console {
namespace {

// Built from a list of two chars, since a literal that begins with a zero byte would make an empty
// string. Extended(72) is the bytes 0 and 72.
std::string Extended(uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

std::string Codes(const std::vector<Key>& keys) {
  std::string codes;
  for (const Key& key : keys) codes.push_back(key.code);
  return codes;
}

// `consumed` counts dropped bytes as well as those that became keys, and falls short of the size
// of `bytes` only where a cut-off tail has to wait for more.
struct Case {
  const char* name;
  std::string bytes;
  bool inputMayContinue;
  std::string keys;
  std::size_t consumed;
};

TEST(KeyDecoder, TurnsTerminalBytesIntoKeys) {
  const std::string esc = "\x1b";
  // Some rows worked through: Alt-x is 45 because its row of letters starts at 44 and x is second
  // in it. F6 is tilde number 17, as 16 is skipped, and gives 59 + 5 = 64. The mouse report has
  // '<' as its first parameter byte, outside '0' to ';', so its 11 bytes give no key and k is the
  // 12th. The runaway sequence is cut at 32 bytes, Esc, [ and 30 of the 40 ones; the other 10 ones
  // and the A are then read as plain keys.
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
    EXPECT_EQ(Codes(decoded.keys), c.keys) << c.name;
    // Kept bytes are for typed characters beyond ASCII alone, so each key in this table must have
    // none.
    for (const Key& key : decoded.keys) EXPECT_EQ(key.typed, TypedBytes{}) << c.name;
    EXPECT_EQ(decoded.consumed, c.consumed) << c.name;
  }
}

// The same sequences fed one byte at a time, as a slow terminal would send them.
TEST(KeyDecoder, SequencesSplitAcrossReadsGiveTheSameKeys) {
  // The report ending in a small m gives no key, so z follows F12 directly in the expected codes.
  const std::string stream = "a\x1b[A\x1b[1;5C\x1bOQ\x1b[24~\x1b[<0;1;2mz\x1b[[E";
  const std::string expected = "a" + Extended(kScanUp) + Extended(kScanRight) +
                               Extended(kScanF1 + 1) + Extended(kScanF12) + "z" +
                               Extended(kScanF1 + 4);
  std::string pending;
  std::string keys;
  for (char byte : stream) {
    pending.push_back(byte);
    // The flag must stay true here: with false, the first Esc would be taken for the Esc key as
    // soon as it stood alone in `pending`.
    DecodedKeys decoded = DecodeKeys(pending, true);
    keys += Codes(decoded.keys);
    // While Esc [ 1 ; 5 comes in, `consumed` is 0 and nothing is erased; the C then completes the
    // sequence and all 6 bytes go.
    pending.erase(0, decoded.consumed);
  }
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(pending.empty());
}

// The bytes after the copied ones stay zero, as in the keys the decoder makes, so that == can
// compare the whole array. `bytes` must be no longer than TypedBytes.
TypedBytes Typed(std::string_view bytes) {
  TypedBytes typed{};
  std::copy(bytes.begin(), bytes.end(), typed.begin());
  return typed;
}

struct CharacterCase {
  const char* name;
  std::string bytes;
  bool inputMayContinue;
  CharacterSet characterSet;
  std::vector<Key> keys;
  std::size_t consumed;
};

// A typed character is one key however many bytes it takes; the PC character set gives its code
// where it has one, and the bytes are kept for the echo where it has none.
TEST(KeyDecoder, ATypedCharacterIsOneKey) {
  using enum CharacterSet;
  const std::string esc = "\x1b";
  // The same code as a character the PC set lacks, but with no bytes kept; comparing whole keys
  // tells the two apart.
  const Key none{kNoPcCharacter};
  // A bad sequence is given up at the first byte that does not fit, and decoding goes on from that
  // byte. After E0 the second byte must be A0 to BF, so E0 80 AF gives one key for E0 and one for
  // each stray continuation byte, three in all. A character merely cut off after the wait, E3 81,
  // is a single key for both bytes. The "b" stands in a literal of its own because a hex escape
  // takes in each hex digit that follows, and \x99b would be read as one escape.
  const CharacterCase cases[] = {
      {"r with caron, which the PC lacks", "\xc5\x99", true, Utf8, {{'?', Typed("\xc5\x99")}}, 2},
      {"e with acute, PC code 130", "\xc3\xa9", true, Utf8, {{'\x82'}}, 2},
      {"full block, PC code 219", "\xe2\x96\x88", true, Utf8, {{'\xdb'}}, 3},
      {"three-byte letter", "\xe3\x81\x82", true, Utf8, {{'?', Typed("\xe3\x81\x82")}}, 3},
      {"four-byte emoji", "\xf0\x9f\x90\x9c", true, Utf8, {{'?', Typed("\xf0\x9f\x90\x9c")}}, 4},
      {"letters around it",
       "a\xc5\x99"
       "b",
       true,
       Utf8,
       {{'a'}, {'?', Typed("\xc5\x99")}, {'b'}},
       4},
      {"cut off, more may follow", "w\xc5", true, Utf8, {{'w'}}, 1},
      {"cut off after the wait", "\xe3\x81", false, Utf8, {none}, 2},
      {"lone continuation byte", "\x99k", true, Utf8, {none, {'k'}}, 2},
      {"lead without continuation", "\xc5k", true, Utf8, {none, {'k'}}, 2},
      {"overlong slash", "\xc0\xaf", true, Utf8, {none, none}, 2},
      {"overlong three-byte", "\xe0\x80\xaf", true, Utf8, {none, none, none}, 3},
      {"surrogate", "\xed\xa0\x80", true, Utf8, {none, none, none}, 3},
      {"past U+10FFFF", "\xf4\x90\x80\x80", true, Utf8, {none, none, none, none}, 4},
      {"C1 control CSI is never echoed", "\xc2\x9b", true, Utf8, {none}, 2},
      {"right-to-left override is never echoed", "\xe2\x80\xae", true, Utf8, {none}, 3},
      {"alt with a character is dropped whole", esc + "\xc5\x99k", true, Utf8, {{'k'}}, 4},
      {"alt with a cut-off character waits", esc + "\xc5", true, Utf8, {}, 0},
      {"one-byte set: r with caron in Latin-2", "\xf8", true, OneByte, {{'?', Typed("\xf8")}}, 1},
      {"one-byte set: two characters",
       "\xe9\xf8",
       true,
       OneByte,
       {{'?', Typed("\xe9")}, {'?', Typed("\xf8")}},
       2},
      {"one-byte set: C1 control", "\x9b", true, OneByte, {none}, 1},
      {"one-byte set: ASCII as ever", "q", true, OneByte, {{'q'}}, 1},
  };
  for (const CharacterCase& c : cases) {
    DecodedKeys decoded = DecodeKeys(c.bytes, c.inputMayContinue, c.characterSet);
    EXPECT_EQ(decoded.keys, c.keys) << c.name;
    EXPECT_EQ(decoded.consumed, c.consumed) << c.name;
  }
}

TEST(KeyDecoder, ACharacterSplitAcrossReadsIsStillOneKey) {
  // Nine bytes that make four keys, of 2, 4, 1 and 2 bytes.
  const std::string stream = "\xc5\x99\xf0\x9f\x90\x9cx\xc3\xa9";
  std::string pending;
  std::vector<Key> keys;
  for (char byte : stream) {
    pending.push_back(byte);
    // C5 alone is an incomplete character and stays in `pending`; when 99 joins it, both are
    // consumed as one key. With the flag false, C5 would at once become a key without bytes.
    DecodedKeys decoded = DecodeKeys(pending, true);
    keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
    pending.erase(0, decoded.consumed);
  }
  // The last key has no kept bytes, since code 130 already shows the character.
  const std::vector<Key> expected = {
      {'?', Typed("\xc5\x99")}, {'?', Typed("\xf0\x9f\x90\x9c")}, {'x'}, {'\x82'}};
  EXPECT_EQ(keys, expected);
  // An empty buffer shows that the last character was used up and not left waiting.
  EXPECT_TRUE(pending.empty());
}

}  // namespace
}  // namespace console
