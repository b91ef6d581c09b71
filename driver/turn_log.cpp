#include "driver/turn_log.h"

#include <string_view>

#include "driver/ant_state_text.h"

namespace driver {
namespace {

constexpr std::string_view kNewborn = "NOVOROZENY-";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTurnEnd = "\r\n-----------------NOVY TAH-----------------\r\n";
constexpr std::size_t kRecordRoom = kNewborn.size() + kAntStateRoom + kLineEnd.size();
static_assert(kTurnEnd.size() <= kRecordRoom);

char* Append(char* end, std::string_view piece) {
  return piece.copy(end, piece.size()) + end;
}

}  // namespace

void TurnLog::Open(const std::string& path, console::FileNumbers& numbers) {
  console::CreateForWriting(file_, path, numbers);
}

// The buffer only grows, and rarely: a turn takes as much room as the largest turn before it.
void TurnLog::MakeRoom() {
  if (turn_.size() - turnLength_ < kRecordRoom) turn_.resize(2 * turn_.size() + kRecordRoom);
}

void TurnLog::LogAnt(const ants::Ant& ant) {
  if (!IsOpen()) return;
  MakeRoom();
  char* start = turn_.data() + turnLength_;
  char* end = ant.age() == 1 ? Append(start, kNewborn) : start;
  end = Append(WriteAntState(end, ant, " odstup:"), kLineEnd);
  turnLength_ += static_cast<std::size_t>(end - start);
}

// The log reaches the file at the end of every turn, in one write, so that a run that ends
// abnormally loses at most the turn in progress, never a turn already separated.
void TurnLog::LogTurnEnd() {
  if (!IsOpen()) return;
  MakeRoom();
  turnLength_ += kTurnEnd.copy(turn_.data() + turnLength_, kTurnEnd.size());
  console::FlushText(file_, std::string_view(turn_.data(), turnLength_));
  turnLength_ = 0;
}

// Records of a turn with no separator yet reach the file too, as they always have.
void TurnLog::Close() {
  if (!IsOpen()) return;
  console::FlushText(file_, std::string_view(turn_.data(), turnLength_));
  turnLength_ = 0;
  console::CloseFile(file_);
}

}  // namespace driver
