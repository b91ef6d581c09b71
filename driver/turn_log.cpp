#include "console/console.h"
#include "driver/ant_state_text.h"
#include "driver/driver.h"

namespace driver {

console::TextFile TurnLog;

void OpenTurnLog() {
  console::CreateForWriting(TurnLog, kTurnLogName);
}

void LogAnt(const ants::Ant& ant) {
  if (ant.age == 1) console::WriteText(TurnLog, "NOVOROZENY-");
  console::WriteText(TurnLog, FormatAntState(ant, " odstup:").View());
  console::EndLine(TurnLog);
}

// The log reaches the file at the end of every turn, so that a run that ends abnormally loses
// at most the turn in progress, never a turn already separated.
void LogTurnEnd() {
  console::EndLine(TurnLog);
  console::WriteText(TurnLog, "-----------------NOVY TAH-----------------");
  console::EndLine(TurnLog);
  console::FlushFile(TurnLog);
}

void CloseTurnLog() {
  console::CloseFile(TurnLog);
}

}  // namespace driver
