// The PC character set as Unicode, for drawing the screen in a UTF-8 terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// How the terminal's bytes stand for characters: UTF-8, or one byte per character in a set of
// which only the ASCII half is known.
enum class CharacterSet { Utf8, OneByte };

// The UTF-8 bytes that show the character code. Code 0 shows as a blank.
std::string_view GlyphOf(uint8_t code);

// The code of a Unicode character in the PC character set, or -1 when the set lacks it or it is a
// control character.
int CodeOf(char32_t point);

}  // namespace console
