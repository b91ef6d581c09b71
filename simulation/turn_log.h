// The turn log: a line per living ant per turn, and a separator after every turn.
#pragma once

#include <cstddef>
#include <string>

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
  // Room for one more record or the separator: tested in line with every record, and made apart.
  void MakeRoom();
  void Grow();

  console::TextFile file_;
  // The turn's records, written straight into this buffer as they come, and the separator after
  // them, with which the turn goes to the file in one write; `turnLength_` of its bytes are the
  // turn's, the rest room to write in.
  std::string turn_;
  std::size_t turnLength_ = 0;
  bool everyTurn_ = true;
};

}  // namespace driver
