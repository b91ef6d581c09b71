// Keys: the queue that both back ends fill, and the waits that read it.
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/key_decoder.h"
#include "console/run_time_error.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr char kEnter = '\r';
constexpr char kLineFeed = '\n';
constexpr char kBackspace = 8;
constexpr char kDelete = 127;

// Columns and rows count from 0 here. From column 0 the cursor goes to the last column of the row
// above, so an echo that wrapped can be erased too; at the top left corner it stays put.
void StepBack() {
  if (virtualScreen.column > 0) {
    --virtualScreen.column;
  } else if (virtualScreen.row > 0) {
    --virtualScreen.row;
    virtualScreen.column = kScreenColumns - 1;
  }
}

// Writing the blank moves the cursor on again, hence the second step back.
void EraseEcho() {
  StepBack();
  PutCode(' ');
  StepBack();
}

// Without a terminal the queued keys are all the input there is.
bool InputEnded() {
  return !terminalOpen && !KeysQueued();
}

// Keys before nextKey are already read. Taking the last one empties the vector and returns the
// index to 0, so nextKey never passes the end.
std::vector<Key> keyQueue;
std::size_t nextKey = 0;

Key TakeKey() {
  // Copied, since the clear below would destroy a referenced key.
  Key key = keyQueue[nextKey++];
  if (nextKey == keyQueue.size()) {
    keyQueue.clear();
    nextKey = 0;
  }
  return key;
}

Key ReadKey() {
  CheckBreak();
  // Flushed before blocking, so that the user sees the current screen while the program waits.
  if (terminalOpen) terminal::Flush(terminal::Cursor::Shown);
  if (InputEnded()) {
    StopWithReport(kReadError, Operation::KeyboardInput, kConsoleDevice, "keyboard", 0,
                   "no key is queued for the headless console");
  }
  if (!KeysQueued()) terminal::WaitForKeys();
  return TakeKey();
}

}  // namespace

void QueueKeys(const std::vector<Key>& keys) {
  keyQueue.insert(keyQueue.end(), keys.begin(), keys.end());
}

bool KeysQueued() {
  return nextKey < keyQueue.size();
}

void ResetKeyboard() {
  keyQueue.clear();
  nextKey = 0;
}

bool KeyWaiting() {
  CheckBreak();
  if (KeysQueued()) return true;
  return terminalOpen && terminal::PollKeys();
}

char GetKey() {
  return ReadKey().code;
}

void WaitForEnter() {
  CheckBreak();
  std::size_t echoed = 0;
  while (!InputEnded()) {
    Key key = ReadKey();
    if (key.code == kEnter || key.code == kLineFeed) break;
    if (key.code == '\0') {
      // Drops the scan code, which could otherwise pass for a letter or Enter. A 0 that ends the
      // headless input has no partner, and reading on would be the fatal stop.
      if (!InputEnded()) ReadKey();
    } else if (key.code == kBackspace || key.code == kDelete) {
      // Keeps backspace from eating text that stood before the prompt's input.
      if (echoed > 0) {
        EraseEcho();
        --echoed;
      }
    } else if (static_cast<uint8_t>(key.code) >= ' ') {
      // The unsigned comparison lets codes from 128 up through: 0x82 counts as 130, not as a
      // negative char.
      PutEcho(static_cast<uint8_t>(key.code), key.typed);
      ++echoed;
    }
  }
  NewLine();
}

void Pause(uint16_t milliseconds) {
  CheckBreak();
  if (terminalOpen) terminal::Flush(terminal::Cursor::Hidden);
  if (milliseconds > 0) terminal::Sleep(milliseconds);
}

namespace testing {

void QueueKeys(std::string_view keys) {
  for (char code : keys) keyQueue.push_back({code});
}

void QueueTerminalBytes(std::string_view bytes) {
  // With false, a trailing Esc becomes a key at once instead of staying unconsumed.
  QueueKeys(DecodeKeys(bytes, false).keys);
}

}  // namespace testing

}  // namespace console
