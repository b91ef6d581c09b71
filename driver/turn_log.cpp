#include "driver/turn_log.h"

#include <string_view>

#include "driver/ant_state_text.h"

namespace driver {
namespace {

constexpr std::string_view kNewborn = "NOVOROZENY-";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kRecordRoom = kNewborn.size() + kAntStateRoom + kLineEnd.size();

char* Append(char* end, std::string_view piece) {
  return piece.copy(end, piece.size()) + end;
}

}  // namespace

void TurnLog::Open(const std::string& path, console::FileNumbers& numbers) {
  console::CreateForWriting(file_, path, numbers);
}

// The buffer only grows, and rarely: a turn takes as much room as the largest turn before it.
void TurnLog::LogAnt(const ants::Ant& ant) {
  if (!IsOpen()) return;
  if (turn_.size() - turnLength_ < kRecordRoom) turn_.resize(2 * turn_.size() + kRecordRoom);
  char* start = turn_.data() + turnLength_;
  char* end = ant.age() == 1 ? Append(start, kNewborn) : start;
  end = Append(WriteAntState(end, ant, " odstup:"), kLineEnd);
  turnLength_ += static_cast<std::size_t>(end - start);
}

// The log reaches the file at the end of every turn, in one write, so that a run that ends
// abnormally loses at most the turn in progress, never a turn already separated.
void TurnLog::LogTurnEnd() {
  if (!IsOpen()) return;
  console::WriteText(file_, std::string_view(turn_.data(), turnLength_));
  turnLength_ = 0;
  console::EndLine(file_);
  console::WriteText(file_, "-----------------NOVY TAH-----------------");
  console::EndLine(file_);
  console::FlushFile(file_);
}

// Records of a turn with no separator yet reach the file too, as they always have.
void TurnLog::Close() {
  if (!IsOpen()) return;
  console::WriteText(file_, std::string_view(turn_.data(), turnLength_));
  turnLength_ = 0;
  console::CloseFile(file_);
}

}  // namespace driver
