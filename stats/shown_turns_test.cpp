/*
 * Feeds ShownTurns short logs of living counts and compares the turns it hands on, joined into one
 * string so that order, numbers and counts are checked together.
 */
#include "stats/shown_turns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The turns handed on, each as "turn:red/blue", for a log whose turns have these living counts.
std::string Shown(TurnRange range, const std::vector<std::array<std::uint32_t, 2>>& living) {
  ShownTurns shown(range);
  std::string out;
  for (std::size_t i = 0; i < living.size(); ++i) {
    // Turns are numbered from 1 whatever the range, as Add requires.
    TurnStats stats{.turn = i + 1, .species = {}};
    stats.species[0].living = living[i][0];
    stats.species[1].living = living[i][1];
    shown.Add(stats, [&](const TurnStats& turn) {
      out += std::to_string(turn.turn) + ":" + std::to_string(turn.species[0].living) + "/" +
             std::to_string(turn.species[1].living) + " ";
    });
  }
  return out;
}

TEST(ShownTurns, KeepsTheRangeAndLeavesOutTheDeadTail) {
  const std::vector<std::array<std::uint32_t, 2>> log = {{3, 1}, {0, 2}, {0, 0}, {0, 0},
                                                         {1, 0}, {0, 0}, {0, 0}, {0, 0}};
  EXPECT_EQ(Shown({}, log), "1:3/1 2:0/2 3:0/0 4:0/0 5:1/0 ")
      << "the turns without ants before turn 5 are handed on once it comes";
  // Turns 3 and 4 are held back, and turn 5, which would release them, lies outside the range, so
  // they are dropped.
  EXPECT_EQ(Shown({.from = 2, .to = 4}, log), "2:0/2 ");
  // A range may begin with dead turns; they still come out once turn 5 does.
  EXPECT_EQ(Shown({.from = 3, .to = 8}, log), "3:0/0 4:0/0 5:1/0 ");
  EXPECT_EQ(Shown({.from = 6, .to = 8}, log), "");
}

}  // namespace
