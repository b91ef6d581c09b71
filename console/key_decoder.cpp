#include "console/key_decoder.h"

#include <algorithm>

namespace console {

namespace {

constexpr char kIntroducer = '[';
constexpr char kSingleShift = 'O';
// Longer ones are not keys; a stuck terminal must not grow the pending input without bound.
constexpr std::size_t kLongestSequence = 32;

enum class Status {
  Incomplete,  // the bytes end inside the sequence
  Key,         // a whole sequence; scanCode 0 means it is not a key and is dropped
  LoneEscape,  // the Esc key itself; the next byte starts something new
};

struct Sequence {
  Status status;
  std::size_t length;
  uint8_t scanCode;
};

uint8_t CursorKeyScanCode(char final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(kScanF1 + (final - 'P'));
    default:
      return 0;
  }
}

uint8_t TildeKeyScanCode(unsigned number) {
  switch (number) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPageUp;
    case 6:
      return kScanPageDown;
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return static_cast<uint8_t>(kScanF1 + (number - 11));
  if (number >= 17 && number <= 21) return static_cast<uint8_t>(kScanF1 + 5 + (number - 17));
  return 0;
}

// Modifier parameters ("1;5A" is Ctrl-Up) are ignored: the key is the same key.
uint8_t ControlSequenceScanCode(std::string_view parameters, char final) {
  if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) return 0;
  if (final == 'Z') return kScanShiftTab;
  if (final != '~') return CursorKeyScanCode(final);
  unsigned number = 0;
  for (char digit : parameters) {
    if (digit < '0' || digit > '9') break;
    number = number * 10 + static_cast<unsigned>(digit - '0');
    if (number > 99) return 0;
  }
  return TildeKeyScanCode(number);
}

uint8_t AltKeyScanCode(char character) {
  static constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kRowStarts[] = {16, 30, 44};
  if (character >= '1' && character <= '9') {
    return static_cast<uint8_t>(kScanAltOne + (character - '1'));
  }
  if (character == '0') return static_cast<uint8_t>(kScanAltOne + 9);
  if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  for (std::size_t row = 0; row < 3; ++row) {
    std::size_t place = kLetterRows[row].find(character);
    if (place != std::string_view::npos) {
      return static_cast<uint8_t>(kRowStarts[row] + place);
    }
  }
  return 0;
}

// The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
Sequence ParseConsoleFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) return {Status::Incomplete, bytes.size(), 0};
  char final = bytes[3];
  uint8_t scanCode =
      final >= 'A' && final <= 'E' ? static_cast<uint8_t>(kScanF1 + (final - 'A')) : 0;
  return {Status::Key, 4, scanCode};
}

Sequence ParseControlSequence(std::string_view bytes) {
  if (bytes.size() > 2 && bytes[2] == kIntroducer) return ParseConsoleFunctionKey(bytes);
  std::size_t end = 2;
  while (end < bytes.size() && end < kLongestSequence && bytes[end] >= 0x20 && bytes[end] <= 0x3F) {
    ++end;
  }
  if (end == kLongestSequence) return {Status::Key, end, 0};
  if (end == bytes.size()) return {Status::Incomplete, end, 0};
  char final = bytes[end];
  // A control byte inside a sequence ends it; the byte is then read on its own.
  if (final < 0x40 || final > 0x7E) return {Status::Key, end, 0};
  return {Status::Key, end + 1, ControlSequenceScanCode(bytes.substr(2, end - 2), final)};
}

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The bounds of a UTF-8 character's second byte, which keep out overlong forms, surrogates and
// points past U+10FFFF; the later bytes are any continuation byte.
struct LeadByte {
  std::size_t length;
  uint8_t secondLowest;
  uint8_t secondHighest;
};

LeadByte LeadOf(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

struct Character {
  Status status;  // Key: a whole character, or bytes that are none (point 0)
  std::size_t length;
  char32_t point;
};

// The character at the start of `bytes`, whose first byte is beyond ASCII.
Character ParseCharacter(std::string_view bytes, CharacterSet characterSet) {
  auto first = static_cast<uint8_t>(bytes[0]);
  if (characterSet == CharacterSet::OneByte) return {Status::Key, 1, first};
  LeadByte lead = LeadOf(first);
  if (lead.length == 0) return {Status::Key, 1, 0};
  char32_t point = first & (0x7F >> lead.length);
  for (std::size_t index = 1; index < lead.length; ++index) {
    if (index == bytes.size()) return {Status::Incomplete, index, 0};
    auto byte = static_cast<uint8_t>(bytes[index]);
    bool fits =
        index == 1 ? byte >= lead.secondLowest && byte <= lead.secondHighest : IsContinuation(byte);
    if (!fits) return {Status::Key, index, 0};
    point = (point << 6) | (byte & 0x3F);
  }
  return {Status::Key, lead.length, point};
}

// Characters that must not be sent back to the terminal: the C1 controls, which some terminals
// obey, and the invisible ones that change how the text around them shows.
bool IsControl(char32_t point) {
  return point < 0xA0 || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x2028 && point <= 0x202E) || (point >= 0x2060 && point <= 0x206F) ||
         point == 0xFEFF || (point >= 0xFFF9 && point <= 0xFFFB);
}

Key KeyOfCharacter(std::string_view bytes, char32_t point, CharacterSet characterSet) {
  if (IsControl(point)) return {kNoPcCharacter};
  if (characterSet == CharacterSet::Utf8) {
    int code = CodeOf(point);
    if (code >= 0) return {static_cast<char>(code)};
  }
  Key key{kNoPcCharacter};
  std::copy(bytes.begin(), bytes.end(), key.typed.begin());
  return key;
}

Sequence ParseEscape(std::string_view bytes, CharacterSet characterSet) {
  if (bytes.size() < 2) return {Status::Incomplete, bytes.size(), 0};
  char second = bytes[1];
  // Alt with a character beyond ASCII is no key of the PC's: dropped whole.
  if (static_cast<uint8_t>(second) >= 0x80) {
    Character character = ParseCharacter(bytes.substr(1), characterSet);
    return {character.status, 1 + character.length, 0};
  }
  if (second == kIntroducer) return ParseControlSequence(bytes);
  if (second == kSingleShift) {
    if (bytes.size() < 3) return {Status::Incomplete, bytes.size(), 0};
    return {Status::Key, 3, CursorKeyScanCode(bytes[2])};
  }
  if (second == kEscapeKey) return {Status::LoneEscape, 1, 0};
  return {Status::Key, 2, AltKeyScanCode(second)};
}

}  // namespace

DecodedKeys DecodeKeys(std::string_view bytes, bool inputMayContinue, CharacterSet characterSet) {
  DecodedKeys decoded;
  std::size_t position = 0;
  while (position < bytes.size()) {
    auto byte = static_cast<uint8_t>(bytes[position]);
    if (byte >= 0x80) {
      Character character = ParseCharacter(bytes.substr(position), characterSet);
      if (character.status == Status::Incomplete && inputMayContinue) break;
      std::string_view whole = bytes.substr(position, character.length);
      decoded.keys.push_back(character.status == Status::Key
                                 ? KeyOfCharacter(whole, character.point, characterSet)
                                 : Key{kNoPcCharacter});
      position += character.length;
      continue;
    }
    if (bytes[position] != kEscapeKey) {
      decoded.keys.push_back({bytes[position++]});
      continue;
    }
    Sequence sequence = ParseEscape(bytes.substr(position), characterSet);
    if (sequence.status == Status::Incomplete) {
      if (inputMayContinue) break;
      if (sequence.length == 1) decoded.keys.push_back({kEscapeKey});
      position = bytes.size();
      break;
    }
    if (sequence.status == Status::LoneEscape) {
      decoded.keys.push_back({kEscapeKey});
    } else if (sequence.scanCode != 0) {
      decoded.keys.push_back({'\0'});
      decoded.keys.push_back({static_cast<char>(sequence.scanCode)});
    }
    position += sequence.length;
  }
  decoded.consumed = position;
  return decoded;
}

}  // namespace console
