// Bytes from the terminal to keys. Keys without a character code come as character 0 followed
// by the key's PC scan code, as the keyboard of the original PC text console delivered them; a
// typed character is one key, whatever number of bytes it came as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page_437.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

inline constexpr char kEscapeKey = 27;

inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanPageUp = 73;
inline constexpr uint8_t kScanPageDown = 81;
inline constexpr uint8_t kScanInsert = 82;
inline constexpr uint8_t kScanDelete = 83;
inline constexpr uint8_t kScanShiftTab = 15;
// F1..F10 are 59..68; F11 and F12 come later in the PC's numbering.
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF11 = 133;
inline constexpr uint8_t kScanF12 = 134;
// Alt with a digit: Alt-1..Alt-9 are 120..128, Alt-0 is 129. Alt with a letter gives the
// scan code of the letter's key (Alt-Q 16, Alt-A 30, Alt-Z 44, ...).
inline constexpr uint8_t kScanAltOne = 120;

// The code GetKey gives for a typed character that the PC character set lacks, or for bytes
// that are no character.
inline constexpr char kNoPcCharacter = '?';

// One read of GetKey: its code and, for a typed character that the code does not show, the bytes
// it came as, which an echo sends back so that it shows as itself.
struct Key {
  char code;
  TypedBytes typed{};
  bool operator==(const Key&) const = default;
};

struct DecodedKeys {
  std::vector<Key> keys;
  std::size_t consumed = 0;
};

// Decodes as much of `bytes` as makes whole keys. While `inputMayContinue`, an escape sequence
// or a character cut off at the end stays unconsumed, to be completed by the next bytes.
// Otherwise a lone Esc is the key 27, a cut-off sequence is dropped and a cut-off character is
// kNoPcCharacter. Unknown sequences are dropped whole, so no byte of an escape sequence ever
// turns up as a key of its own.
//
// A typed character beyond ASCII: under UTF-8 its code in the PC character set, or
// kNoPcCharacter with its bytes kept when the set lacks it; in a one-byte character set, whose
// characters are not known, kNoPcCharacter with the byte kept. Control characters beyond ASCII
// (C1, and invisible format characters) and bytes that are no UTF-8 are kNoPcCharacter with
// nothing kept: they are never sent back.
DecodedKeys DecodeKeys(std::string_view bytes, bool inputMayContinue,
                       CharacterSet characterSet = CharacterSet::Utf8);

}  // namespace console
