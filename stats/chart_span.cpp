/*
 * Chooses the turns that a chart's axis covers and puts the choice into words. ChooseSpan gathers
 * the extremes of all logs first, since the right edge depends on them; DescribeSpan reads nothing
 * but the finished span, so the subtitle agrees with the axis.
 */
#include "stats/chart_span.h"

#include <algorithm>

namespace {

std::string Turns(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " turn" : " turns");
}

}  // namespace

ChartSpan ChooseSpan(std::uint64_t firstTurn, std::optional<std::uint64_t> lastTurn,
                     const std::vector<LogSummary>& logs) {
  ChartSpan span;
  span.firstTurn = firstTurn;
  span.runs = logs.size();
  // Starts from a real log, as a starting value of 0 would win every comparison below.
  span.shortestLog = logs.empty() ? 0 : logs.front().turns;
  for (const LogSummary& log : logs) {
    span.shortestLog = std::min(span.shortestLog, log.turns);
    span.longestLog = std::max(span.longestLog, log.turns);
    span.lastLiving = std::max({span.lastLiving, log.lastRecordTurn[0], log.lastRecordTurn[1]});
  }
  // Last living turn 95 gives 95 + 4 = 99; 1990 would give 2089, cut to a longest log of 2000.
  const std::uint64_t shortlyAfter =
      std::min(span.longestLog, span.lastLiving + std::max<std::uint64_t>(1, span.lastLiving / 20));
  span.lastTurn = std::max(lastTurn.value_or(shortlyAfter), firstTurn + 1);
  return span;
}

std::string DescribeSpan(const ChartSpan& span) {
  if (span.longestLog == 0) return "no complete turn";
  std::string text;
  if (span.runs > 1) {
    text = std::to_string(span.runs) + " runs of ";
    if (span.shortestLog != span.longestLog) text += std::to_string(span.shortestLog) + " to ";
  }
  text += Turns(span.longestLog);
  text += span.lastLiving == 0 ? ", no living ant"
                               : ", ants living until turn " + std::to_string(span.lastLiving);
  text += "; turns " + std::to_string(span.firstTurn) + " to " + std::to_string(span.lastTurn) +
          " shown";
  return text;
}
