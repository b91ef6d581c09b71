#pragma once

#include <cstdint>
#include <limits>

#include "stats/turn_stats.h"

// The turns a chart shows, both ends included.
struct TurnRange {
  std::uint64_t from = 1;
  std::uint64_t to = std::numeric_limits<std::uint64_t>::max();
};

// Hands on the turns of a log that fall in a range, up to the last one with a living ant. Turns
// without any ant are held back until a later turn has one, so a population's dead tail, often
// most of a long log, takes no room in a series; a chart draws it as zero up to the log's end.
class ShownTurns {
 public:
  explicit ShownTurns(TurnRange range) : range_(range) {}

  // Turns must come in order, numbered from 1 without gaps.
  template <typename OnTurn>
  void Add(const TurnStats& stats, OnTurn&& onTurn) {
    if (stats.turn < range_.from || stats.turn > range_.to) return;
    if (stats.species[0].living == 0 && stats.species[1].living == 0) {
      if (held_ == 0) firstHeld_ = stats.turn;
      ++held_;
      return;
    }
    for (std::uint64_t turn = firstHeld_; turn < firstHeld_ + held_; ++turn) {
      onTurn(TurnStats{.turn = turn, .species = {}});
    }
    held_ = 0;
    onTurn(stats);
  }

 private:
  TurnRange range_;
  std::uint64_t firstHeld_ = 0;
  std::uint64_t held_ = 0;
};
