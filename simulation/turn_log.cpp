#include "simulation/turn_log.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
  noRoom_ = turn_ ? turn_.get() + room_ - kRecordRoom + 1 : end_;
}

bool TurnLog::MakeRoom() {
  if (!IsOpen()) return false;
  if (end_ >= noRoom_) Grow();
  return true;
}

// The buffer only grows, and rarely: a turn takes as much room as the largest turn before it. Its
// room is not cleared, only the turn's text so far copied: the first room is a large piece, which
// the system hands out as pages that cost nothing until written.
void TurnLog::Grow() {
  const std::size_t room = std::max(2 * room_, kLargePiece);
  auto grown = std::make_unique_for_overwrite<char[]>(room);
  const std::size_t length = Length();
  if (length > 0) std::memcpy(grown.get(), turn_.get(), length);
  turn_ = std::move(grown);
  room_ = room;
  end_ = turn_.get() + length;
  noRoom_ = turn_.get() + room_ - kRecordRoom + 1;
}

void TurnLog::LogAnt(const ants::Ant& ant) {
  if (end_ >= noRoom_ && !MakeRoom()) [[unlikely]]
    return;
  char* end = ant.age() == 1 ? Append(end_, kNewborn) : end_;
  end_ = Append(WriteAntState<AntStateLine::Log>(end, ant), kLineEnd);
}

// The log reaches the file at the end of every turn, in one write, so that a run that ends
// abnormally loses at most the turn in progress, never a turn already separated.
void TurnLog::LogTurnEnd() {
  if (!MakeRoom()) return;
  end_ = Append(end_, kTurnEnd);
  if (!everyTurn_ && Length() < kLargePiece) return;
  console::FlushText(file_, Text());
  end_ = turn_.get();
}

// Records of a turn with no separator yet reach the file too, as they always have.
void TurnLog::Close() {
  if (!IsOpen()) return;
  console::FlushText(file_, Text());
  end_ = noRoom_ = turn_.get();
  console::CloseFile(file_);
}

}  // namespace driver
