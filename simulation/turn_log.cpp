#include "simulation/turn_log.h"

#include <string_view>

#include "simulation/ant_state_text.h"
#include "simulation/text_pieces.h"

namespace driver {
namespace {

// Character arrays rather than views: a view holds a pointer, which would make each of them data
// of the library's own.
constexpr char kNewborn[] = "NOVOROZENY-";
constexpr char kLineEnd[] = "\r\n";
constexpr char kTurnEnd[] = "\r\n-----------------NOVY TAH-----------------\r\n";

template <std::size_t kSize>
constexpr std::size_t LengthOf(const char (&)[kSize]) {
  return kSize - 1;
}

constexpr std::size_t kRecordRoom = LengthOf(kNewborn) + kAntStateRoom + LengthOf(kLineEnd);
static_assert(LengthOf(kTurnEnd) <= kRecordRoom);
// What a log written in pieces gathers before a write.
constexpr std::size_t kLargePiece = 256 * 1024;

}  // namespace

void TurnLog::Open(const std::string& path, console::FileNumbers& numbers, bool everyTurn) {
  console::CreateForWriting(file_, path, numbers);
  everyTurn_ = everyTurn;
}

// The buffer only grows, and rarely: a turn takes as much room as the largest turn before it.
void TurnLog::MakeRoom() {
  if (turn_.size() - turnLength_ < kRecordRoom) [[unlikely]]
    Grow();
}

void TurnLog::Grow() {
  turn_.resize(2 * turn_.size() + kRecordRoom);
}

void TurnLog::LogAnt(const ants::Ant& ant) {
  if (!IsOpen()) return;
  MakeRoom();
  char* start = turn_.data() + turnLength_;
  char* end = ant.age() == 1 ? Append(start, kNewborn) : start;
  end = Append(WriteAntState<AntStateLine::Log>(end, ant), kLineEnd);
  turnLength_ += static_cast<std::size_t>(end - start);
}

// The log reaches the file at the end of every turn, in one write, so that a run that ends
// abnormally loses at most the turn in progress, never a turn already separated.
void TurnLog::LogTurnEnd() {
  if (!IsOpen()) return;
  MakeRoom();
  char* start = turn_.data() + turnLength_;
  turnLength_ += static_cast<std::size_t>(Append(start, kTurnEnd) - start);
  if (!everyTurn_ && turnLength_ < kLargePiece) return;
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
