// A small program on the console layer alone, for the test in a real terminal: coloured cells,
// the full block, text on the last row, keys echoed as their codes, "q" to quit.
#include "console/keyboard.h"
#include "console/run_time_error.h"
#include "console/screen.h"

namespace {

constexpr char kFullBlock = static_cast<char>(219);

void DrawColourBar() {
  for (uint8_t colour = 0; colour < 16; ++colour) {
    console::PlaceCursor(static_cast<uint8_t>(1 + colour * 3), 3);
    console::SetTextColour(colour);
    console::WriteChar(kFullBlock);
    console::WriteChar(kFullBlock);
  }
}

void DrawScreen() {
  console::ClearScreen();
  console::SetTextColour(15);
  console::WriteText("Console demo");
  DrawColourBar();
  console::PlaceCursor(1, 5);
  console::SetTextColour(4);
  console::WriteText("red ");
  console::SetTextColour(1);
  console::WriteText("blue ");
  console::SetTextColour(14);
  console::WriteText("yellow");
  console::PlaceCursor(1, 7);
  console::SetTextColour(6);
  for (int column = 0; column < 80; ++column) console::WriteChar(kFullBlock);
  console::PlaceCursor(80, 49);
  console::SetTextColour(2);
  console::WriteChar('#');
  console::RestoreNormalColour();
  console::PlaceCursor(1, 50);
  console::WriteText("q quits; keys:");
}

}  // namespace

int main() {
  console::SelectBackEnd(console::BackEnd::Terminal);
  console::OpenConsole();
  console::AnnounceSeed(42);
  DrawScreen();
  for (;;) {
    console::Pause(100);
    while (console::KeyWaiting()) {
      char key = console::GetKey();
      if (key == 'q') console::ExitProgram(0);
      console::WriteChar(' ');
      console::WriteNumber(static_cast<uint8_t>(key));
    }
  }
}
