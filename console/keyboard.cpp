// Keys: the queue that both back ends fill, and the waits that read it.
#include <string>

#include "console/console_state.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr char kEnter = '\r';
constexpr char kLineFeed = '\n';
constexpr char kBackspace = 8;
constexpr char kDelete = 127;

std::string keyQueue;
std::size_t nextKey = 0;

char TakeKey() {
  char key = keyQueue[nextKey++];
  if (nextKey == keyQueue.size()) {
    keyQueue.clear();
    nextKey = 0;
  }
  return key;
}

void StepBack() {
  if (virtualScreen.column > 0) {
    --virtualScreen.column;
  } else if (virtualScreen.row > 0) {
    --virtualScreen.row;
    virtualScreen.column = kScreenColumns - 1;
  }
}

void EraseEcho() {
  StepBack();
  PutCode(' ');
  StepBack();
}

// Without a terminal the queued keys are all the input there is.
bool InputEnded() {
  return !terminalOpen && !KeysQueued();
}

}  // namespace

void QueueKeyCodes(std::string_view keys) {
  keyQueue.append(keys);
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
  CheckBreak();
  if (terminalOpen) terminal::Flush(terminal::Cursor::Shown);
  if (InputEnded()) {
    StopWithReport(kReadError, Operation::KeyboardInput, kConsoleDevice, "keyboard", 0,
                   "no key is queued for the headless console");
  }
  if (!KeysQueued()) terminal::WaitForKeys();
  return TakeKey();
}

void WaitForEnter() {
  CheckBreak();
  std::size_t echoed = 0;
  while (!InputEnded()) {
    char key = GetKey();
    if (key == kEnter || key == kLineFeed) break;
    if (key == '\0') {
      if (!InputEnded()) GetKey();
    } else if (key == kBackspace || key == kDelete) {
      if (echoed > 0) {
        EraseEcho();
        --echoed;
      }
    } else if (static_cast<uint8_t>(key) >= ' ') {
      PutCode(static_cast<uint8_t>(key));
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
  QueueKeyCodes(keys);
}

}  // namespace testing

}  // namespace console
