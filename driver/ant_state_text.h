// The one-line description of an ant shared by the turn log and inspect mode.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ants/ant.h"

namespace driver {

struct AntStateText {
  std::array<char, 160> text;
  std::size_t length = 0;

  std::string_view View() const { return {text.data(), length}; }
};

// The ant's fields from "druh: " to the eight neighbour marks; `marksLabel` is " odstup:" in the
// log and "  odstup:" on screen.
AntStateText FormatAntState(const ants::Ant& ant, std::string_view marksLabel);

}  // namespace driver
