// The turn log: a line per living ant per turn, and a separator after every turn.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ants/ant.h"
#include "console/text_file.h"

namespace driver {

// Before Open, or without one, the log keeps nothing.
class TurnLog {
 public:
  // Creates the log, or empties it. With `everyTurn` each turn reaches the file when it ends;
  // otherwise turns gather until they fill a large piece, and the rest goes at Close.
  void Open(const std::string& path, console::FileNumbers& numbers, bool everyTurn = true);
  void LogAnt(const ants::Ant& ant);
  // The separator, with which the turn reaches the file.
  void LogTurnEnd();
  void Close();
  bool IsOpen() const { return file_.descriptor >= 0; }

 private:
  // Room for one more record or the separator, when the last left too little: made apart from the
  // records, which only compare `end_` with `noRoom_`. False, and no room, when the log is closed.
  bool MakeRoom();
  void Grow();
  std::size_t Length() const { return static_cast<std::size_t>(end_ - turn_.get()); }
  std::string_view Text() const { return {turn_.get(), Length()}; }

  console::TextFile file_;
  // The turn's records, written straight into this buffer as they come, and the separator after
  // them, with which the turn goes to the file in one write. The buffer is never cleared: what lies
  // past `end_` is room to write in.
  std::unique_ptr<char[]> turn_;
  std::size_t room_ = 0;
  char* end_ = nullptr;
  // The first place from which a record would not have its room; `end_` itself while the log is
  // closed, so that every record is sent to MakeRoom.
  char* noRoom_ = nullptr;
  bool everyTurn_ = true;
};

}  // namespace driver
