// The one-line description of an ant shared by the turn log and inspect mode.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ants/ant.h"
#include "simulation/text_pieces.h"

namespace driver {

struct AntStateText {
  std::array<char, 160> text;
  std::size_t length = 0;

  std::string_view View() const { return {text.data(), length}; }
};

// The room WriteAntState needs from where it writes: the longest text, 125 characters, and the
// places a number's copy may spill past it.
inline constexpr std::size_t kAntStateRoom = 125 + kNumberSpill;

// Where the line goes: the screen's has two blanks before "odstup:", the log's one.
enum class AntStateLine { Log, Screen };

// The ant's fields from "druh: " to the eight neighbour marks.
AntStateText FormatAntState(const ants::Ant& ant, AntStateLine line);
// The same written at `end`, which has kAntStateRoom bytes of room; gives the new end.
template <AntStateLine kLine>
char* WriteAntState(char* end, const ants::Ant& ant);
extern template char* WriteAntState<AntStateLine::Log>(char* end, const ants::Ant& ant);
extern template char* WriteAntState<AntStateLine::Screen>(char* end, const ants::Ant& ant);

}  // namespace driver
