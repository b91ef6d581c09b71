#include "console/key_decoder.h"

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

Sequence ParseEscape(std::string_view bytes) {
  if (bytes.size() < 2) return {Status::Incomplete, bytes.size(), 0};
  char second = bytes[1];
  if (second == kIntroducer) return ParseControlSequence(bytes);
  if (second == kSingleShift) {
    if (bytes.size() < 3) return {Status::Incomplete, bytes.size(), 0};
    return {Status::Key, 3, CursorKeyScanCode(bytes[2])};
  }
  if (second == kEscapeKey) return {Status::LoneEscape, 1, 0};
  return {Status::Key, 2, AltKeyScanCode(second)};
}

}  // namespace

DecodedKeys DecodeKeys(std::string_view bytes, bool inputMayContinue) {
  DecodedKeys decoded;
  std::size_t position = 0;
  while (position < bytes.size()) {
    if (bytes[position] != kEscapeKey) {
      decoded.keys.push_back(bytes[position++]);
      continue;
    }
    Sequence sequence = ParseEscape(bytes.substr(position));
    if (sequence.status == Status::Incomplete) {
      if (inputMayContinue) break;
      if (sequence.length == 1) decoded.keys.push_back(kEscapeKey);
      position = bytes.size();
      break;
    }
    if (sequence.status == Status::LoneEscape) {
      decoded.keys.push_back(kEscapeKey);
    } else if (sequence.scanCode != 0) {
      decoded.keys.push_back('\0');
      decoded.keys.push_back(static_cast<char>(sequence.scanCode));
    }
    position += sequence.length;
  }
  decoded.consumed = position;
  return decoded;
}

}  // namespace console
