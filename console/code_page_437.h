// The PC character set as Unicode, for drawing the screen in a UTF-8 terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The UTF-8 bytes that show the character code. Code 0 shows as a blank.
std::string_view GlyphOf(uint8_t code);

}  // namespace console
