// The keyboard and the timer: key presses as the PC gives them, the Enter prompt, the pause.
#pragma once

#include <cstdint>

namespace console {

// Every console operation ends the program with the keyboard break when Ctrl-C was pressed (or
// SIGINT arrived) since the last one. With the terminal back end: "^C" at the cursor, a line end,
// exit code 255. Headless, the process ends by SIGINT once the seed is reported, so that a shell
// running a batch of runs stops too. Files are left unflushed on that path: the turn log keeps
// what its last flush wrote.
//
// The screen reaches the terminal before every wait (GetKey, WaitForEnter, Pause) and at exit;
// the terminal's cursor shows at the virtual cursor only while keys are awaited.

// True while a key press waits to be read; consumes nothing, never waits (but in the background,
// where the terminal back end waits for the foreground first).
bool KeyWaiting();
// Waits for a key press and returns it without echo. What one key press gives:
// - A key with an ASCII character: that character, one read. Enter is 13, Esc 27.
// - A typed character beyond ASCII, however many bytes it came as: one read, its code in the PC
//   character set (code page 437: "é" is 130) when the set has it and the terminal speaks UTF-8,
//   and otherwise "?".
// - A key without a character code (arrows, function keys): two reads, character 0, then the
//   key's PC scan code: Up 72, Down 80, Left 75, Right 77, Home 71, End 79, Page Up 73, Page
//   Down 81, Insert 82, Delete 83, Shift-Tab 15, F1..F10 59..68, F11 133, F12 134, Alt with a
//   letter the letter key's code (Alt-Q 16 .. Alt-M 50), Alt-1..Alt-9 120..128, Alt-0 129.
//   The second read may be any byte, letters included, so a caller that reads 0 takes the next
//   read as part of the same key. Other keys and sequences give nothing.
// Headless, with no key queued: the fatal stop 100 ("keyboard").
char GetKey();
// Reads keys with echo until Enter, discards them; cursor at column 1 of the next row. A typed
// character takes one cell and shows as itself, as the terminal sent it, even where the PC
// character set lacks it. Backspace takes back what was typed, a character at a time; keys
// without a character code are not echoed. Headless, running out of queued keys counts as Enter.
void WaitForEnter();
// Returns after that time without busy waiting; keys pressed meanwhile stay queued.
void Pause(uint16_t milliseconds);

char UpperCase(char character);

}  // namespace console
