#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats/log_summary.h"

// The turns a chart spans, and what its subtitle tells of the logs.
struct ChartSpan {
  std::uint64_t firstTurn = 1;  // at the left edge
  std::uint64_t lastTurn = 2;   // at the right edge, after firstTurn
  std::uint64_t runs = 0;
  std::uint64_t shortestLog = 0;  // in turns
  std::uint64_t longestLog = 0;
  std::uint64_t lastLiving = 0;  // the last turn with a living ant in any log, 0 for none
};

// From `firstTurn` to `lastTurn` when it is given. Otherwise the axis ends a little after the last
// turn with a living ant in any log, a twentieth of that turn and at least one turn later, unless
// the longest log ends first: the turns after the last ant would be a flat line at zero.
ChartSpan ChooseSpan(std::uint64_t firstTurn, std::optional<std::uint64_t> lastTurn,
                     const std::vector<LogSummary>& logs);

// "200 turns, ants living until turn 95; turns 1 to 100 shown", or for several logs
// "50 runs of 200 to 300 turns, ...".
std::string DescribeSpan(const ChartSpan& span);
