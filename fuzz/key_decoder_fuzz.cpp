// Fuzz target for the key decoder, which every byte from the terminal goes through: any bytes must
// give the same keys however they arrive in reads, decoded as they come and the rest once the
// input pauses, as when decoded in one piece; a pending rest stays short; a typed character kept
// for its echo is one character from the input, never a control; and text of plain ASCII without
// an Esc is its own keys.
//
// The input's last bytes choose the character set and the sizes of the reads, and the bytes
// before them are what the terminal sends, so a seed that is plain terminal input ends in three
// bytes that choose (the seeds end in 04 00 01: reads of five bytes, UTF-8).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using console::CharacterSet;
using console::DecodedKeys;
using console::Key;

// An escape sequence that long is no key; shorter ones may wait for their end.
constexpr std::size_t kLongestPending = 32;

[[noreturn]] void Fail(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "key decoder fault: %s\ninput:", what);
  for (char byte : bytes) std::fprintf(stderr, " %02x", static_cast<unsigned>(byte) & 0xffu);
  std::fprintf(stderr, "\n");
  std::abort();
}

struct Arrival {
  CharacterSet characterSet;
  std::vector<std::size_t> reads;  // over and over
};

// The keys as the terminal decodes them: after every read what makes whole keys, and the rest
// when the input pauses at the end.
std::vector<Key> KeysAsTheyArrive(std::string_view bytes, const Arrival& arrival) {
  std::vector<Key> keys;
  std::string pending;
  for (std::size_t next = 0; !bytes.empty(); ++next) {
    std::size_t read = std::min(arrival.reads[next % arrival.reads.size()], bytes.size());
    pending.append(bytes.substr(0, read));
    bytes.remove_prefix(read);
    DecodedKeys decoded = console::DecodeKeys(pending, true, arrival.characterSet);
    if (decoded.consumed > pending.size()) Fail("consumed more than it was given", pending);
    if (pending.size() - decoded.consumed >= kLongestPending) Fail("a long rest pends", pending);
    keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
    pending.erase(0, decoded.consumed);
  }
  DecodedKeys rest = console::DecodeKeys(pending, false, arrival.characterSet);
  if (rest.consumed != pending.size()) Fail("a pause left bytes unread", pending);
  keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
  return keys;
}

// Kept bytes are one character beyond ASCII, as the input has it: in UTF-8 a lead byte and its
// continuations, not a C1 control (U+0080..U+009F, C2 80..C2 9F); in a one-byte set one byte
// from A0 on.
void CheckTypedBytes(const Key& key, std::string_view bytes, CharacterSet characterSet) {
  std::string_view typed(key.typed.data(), key.typed.size());
  typed = typed.substr(0, typed.find('\0'));
  if (typed.empty()) return;
  if (key.code != console::kNoPcCharacter) Fail("kept bytes of a character it shows", bytes);
  if (bytes.find(typed) == std::string_view::npos) Fail("kept bytes not in the input", bytes);
  auto first = static_cast<uint8_t>(typed[0]);
  if (characterSet == CharacterSet::OneByte) {
    if (typed.size() != 1 || first < 0xA0) Fail("kept no character of a one-byte set", bytes);
    return;
  }
  bool control = first == 0xC2 && typed.size() > 1 && static_cast<uint8_t>(typed[1]) < 0xA0;
  if (first < 0xC2 || first > 0xF4 || typed.size() < 2 || control) {
    Fail("kept no character to echo", bytes);
  }
  for (char byte : typed.substr(1)) {
    if ((static_cast<uint8_t>(byte) & 0xC0) != 0x80) Fail("kept a byte of no character", bytes);
  }
}

bool IsPlainText(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == console::kEscapeKey || static_cast<uint8_t>(byte) >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  Arrival arrival{provider.ConsumeBool() ? CharacterSet::Utf8 : CharacterSet::OneByte, {}};
  arrival.reads.resize(provider.ConsumeIntegralInRange<std::size_t>(1, 4));
  for (std::size_t& read : arrival.reads)
    read = provider.ConsumeIntegralInRange<std::size_t>(1, 255);
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  DecodedKeys whole = console::DecodeKeys(bytes, false, arrival.characterSet);
  if (whole.consumed != bytes.size()) Fail("the end of the input left bytes unread", bytes);
  if (KeysAsTheyArrive(bytes, arrival) != whole.keys) Fail("other reads gave other keys", bytes);
  for (const Key& key : whole.keys) CheckTypedBytes(key, bytes, arrival.characterSet);
  if (IsPlainText(bytes)) {
    std::vector<Key> own;
    for (char byte : bytes) own.push_back({byte});
    if (whole.keys != own) Fail("plain text gave other keys than its own", bytes);
  }
  return 0;
}
