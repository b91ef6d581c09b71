#include "driver/turn_log.h"

#include "driver/ant_state_text.h"

namespace driver {

void TurnLog::Open(const std::string& path, console::FileNumbers& numbers) {
  console::CreateForWriting(file_, path, numbers);
}

void TurnLog::LogAnt(const ants::Ant& ant) {
  if (!IsOpen()) return;
  if (ant.age() == 1) console::WriteText(file_, "NOVOROZENY-");
  console::WriteText(file_, FormatAntState(ant, " odstup:").View());
  console::EndLine(file_);
}

// The log reaches the file at the end of every turn, so that a run that ends abnormally loses
// at most the turn in progress, never a turn already separated.
void TurnLog::LogTurnEnd() {
  if (!IsOpen()) return;
  console::EndLine(file_);
  console::WriteText(file_, "-----------------NOVY TAH-----------------");
  console::EndLine(file_);
  console::FlushFile(file_);
}

void TurnLog::Close() {
  if (!IsOpen()) return;
  console::CloseFile(file_);
}

}  // namespace driver
