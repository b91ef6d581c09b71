/*
 * Checks the choice of a span and its description with tables of invented logs. The first table
 * varies the first turn and the requested end; the second lets ChooseSpan find the end from turn 1
 * and hands the result to DescribeSpan, so its texts depend on both functions.
 */
#include "stats/chart_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

LogSummary Log(std::uint64_t turns, std::uint64_t lastRed, std::uint64_t lastBlue) {
  LogSummary log;
  log.turns = turns;
  log.lastRecordTurn = {lastRed, lastBlue};
  return log;
}

TEST(ChartSpan, EndsShortlyAfterTheLastLivingAntUnlessTold) {
  struct Case {
    std::vector<LogSummary> logs;
    std::uint64_t from;
    std::optional<std::uint64_t> to;
    std::uint64_t lastTurn;
  };
  // With two logs the later living turn counts, whichever log holds it: 370 + 18 = 388. Without
  // living ants the end would be turn 1, and is raised to 2 to stay after the first. A requested
  // end may lie past the logs, as 3000 does, but 40 from 40 becomes 41.
  const Case cases[] = {
      {{Log(2000, 95, 60)}, 1, std::nullopt, 99},
      {{Log(2000, 95, 60), Log(500, 10, 370)}, 1, std::nullopt, 388},
      {{Log(2000, 1000, 0)}, 1, std::nullopt, 1050},
      {{Log(2000, 1990, 0)}, 1, std::nullopt, 2000},
      {{Log(300, 300, 300), Log(100, 100, 0)}, 1, std::nullopt, 300},
      {{Log(300, 0, 0)}, 1, std::nullopt, 2},
      {{Log(0, 0, 0)}, 1, std::nullopt, 2},
      {{Log(2000, 95, 60)}, 50, std::nullopt, 99},
      {{Log(2000, 95, 60)}, 200, std::nullopt, 201},
      {{Log(2000, 95, 60)}, 1, 1500, 1500},
      {{Log(2000, 95, 60)}, 1, 3000, 3000},
      {{Log(2000, 95, 60)}, 40, 40, 41},
  };
  for (const Case& c : cases) {
    const ChartSpan span = ChooseSpan(c.from, c.to, c.logs);
    EXPECT_EQ(span.firstTurn, c.from);
    EXPECT_EQ(span.lastTurn, c.lastTurn) << c.logs.size() << " logs, first " << c.logs[0].turns;
  }
}

TEST(ChartSpan, SaysWhereTheLogsAndTheirAntsEnd) {
  struct Case {
    std::vector<LogSummary> logs;
    std::string text;
  };
  // Logs of equal length give one number, not a range. In the last case the first log is the
  // shortest yet has the last living ant: 95 + 4 = 99.
  const Case cases[] = {
      {{Log(2000, 95, 60)}, "2000 turns, ants living until turn 95; turns 1 to 99 shown"},
      {{Log(1, 1, 1)}, "1 turn, ants living until turn 1; turns 1 to 2 shown"},
      {{Log(300, 0, 0)}, "300 turns, no living ant; turns 1 to 2 shown"},
      {{Log(0, 0, 0)}, "no complete turn"},
      {{Log(600, 56, 87), Log(600, 45, 368)},
       "2 runs of 600 turns, ants living until turn 368; turns 1 to 386 shown"},
      {{Log(95, 95, 0), Log(2000, 45, 30), Log(400, 3, 3)},
       "3 runs of 95 to 2000 turns, ants living until turn 95; turns 1 to 99 shown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeSpan(ChooseSpan(1, std::nullopt, c.logs)), c.text);
  }
}

}  // namespace
