/*
 * Makes a name fit to be shown on a terminal. ShowName first scans the whole name and hands it on
 * untouched if nothing in it needs quoting; otherwise it goes through the name again and hands on
 * the $'...' form in pieces. Both scans step by UTF-8 characters and share the same tests.
 * ShownName and QuotedName collect the result in strings, which take memory; ShowName itself takes
 * none.
 */
#include "console/shown_name.h"

#include <cstdint>

namespace console {
namespace {

// The length of the UTF-8 character at the start of `text`, or 0 when its first byte does not
// start one: a stray continuation byte, a character cut short, an overlong form, a surrogate or a
// value past U+10FFFF.
std::size_t CharacterLength(std::string_view text) {
  // The text must not be empty, since its first byte is read unchecked; the callers ask only while
  // bytes are left.
  auto byte = [&](std::size_t at) { return static_cast<uint8_t>(text[at]); };
  uint8_t first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only values past the last
  // code point. The size is checked here, before the later bytes are read.
  if (length == 0 || first > 0xF4 || first == 0xC0 || first == 0xC1 || text.size() < length) {
    return 0;
  }
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return 0;
  }
  uint8_t second = byte(1);
  // The second byte settles what the first leaves open: 0xED 0xA0 0x80, for one, would be the
  // surrogate U+D800.
  if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0) ||
      (first == 0xF0 && second < 0x90) || (first == 0xF4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

// The C0 controls, DEL, and the C1 controls U+0080..U+009F (0xC2 0x80..0x9F in UTF-8).
bool IsControl(std::string_view character) {
  auto first = static_cast<uint8_t>(character[0]);
  if (character.size() == 1) return first < 0x20 || first == 0x7F;
  return character.size() == 2 && first == 0xC2 && static_cast<uint8_t>(character[1]) < 0xA0;
}

bool ShowsAsItIs(std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    std::size_t length = CharacterLength(name.substr(at));
    // The zero length is tested first because IsControl reads a first byte, which an empty piece
    // does not have.
    if (length == 0 || IsControl(name.substr(at, length))) return false;
    at += length;
  }
  return true;
}

// An empty result means the byte has no letter form. The backslash and the quote have one but do
// not make a name need quoting; they are escaped only once something else has.
std::string_view LetterEscape(char byte) {
  switch (byte) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    case '\'':
      return "\\'";
    default:
      return {};
  }
}

struct HexEscape {
  char text[4] = {'\\', 'x', '0', '0'};
  explicit HexEscape(uint8_t byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    text[2] = kDigits[byte >> 4];
    text[3] = kDigits[byte & 0x0F];
  }
  // The view points into this object and lasts no longer than it does.
  std::string_view View() const { return {text, sizeof text}; }
};

void TakeEscapedByte(uint8_t byte, void (*take)(void*, std::string_view), void* context) {
  std::string_view letter = LetterEscape(static_cast<char>(byte));
  if (!letter.empty()) {
    take(context, letter);
  } else {
    // The temporary lives until the call returns, so `take` must use or copy the piece at once.
    take(context, HexEscape(byte).View());
  }
}

}  // namespace

void ShowName(std::string_view name, void (*take)(void* context, std::string_view piece),
              void* context) {
  if (ShowsAsItIs(name)) {
    take(context, name);
    return;
  }
  take(context, "$'");
  for (std::size_t at = 0; at < name.size();) {
    std::size_t length = CharacterLength(name.substr(at));
    // A bad byte is taken alone, so the scan starts afresh at the next byte and moves on in every
    // round.
    std::string_view character = name.substr(at, length == 0 ? 1 : length);
    if (length == 0 || IsControl(character) || !LetterEscape(character[0]).empty()) {
      // A two-byte control is escaped byte by byte: 0xC2 0x9B becomes \xc2\x9b.
      for (char byte : character) TakeEscapedByte(static_cast<uint8_t>(byte), take, context);
    } else {
      take(context, character);
    }
    at += character.size();
  }
  take(context, "'");
}

std::string ShownName(std::string_view name) {
  std::string shown;
  // A lambda without captures converts to the function pointer; the string travels as the context.
  ShowName(
      name,
      [](void* context, std::string_view piece) {
        static_cast<std::string*>(context)->append(piece);
      },
      &shown);
  return shown;
}

std::string QuotedName(std::string_view name) {
  if (ShowsAsItIs(name)) return "'" + std::string(name) + "'";
  return ShownName(name);
}

}  // namespace console
