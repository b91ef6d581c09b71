#include "stats/survival.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A run of `turns` turns whose species 1 had its last record in `lastRed`; species 2 is not
// looked at.
LogSummary RunOf(std::uint64_t turns, std::uint64_t lastRed) {
  LogSummary run;
  run.turns = turns;
  run.lastRecordTurn = {lastRed, 0};
  return run;
}

void ExpectCurve(const std::vector<SurvivalStep>& curve, const std::vector<SurvivalStep>& steps) {
  ASSERT_EQ(curve.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(curve[i].turn, steps[i].turn) << "step " << i;
    EXPECT_DOUBLE_EQ(curve[i].share, steps[i].share) << "step " << i;
  }
}

TEST(Survival, RunsOfOneLengthGiveThePlainShare) {
  // Species 1 dies out in turn 3 (its last record in turn 2), twice in turn 5, and lives to the
  // end of the other two runs.
  const std::vector<LogSummary> runs = {RunOf(10, 2), RunOf(10, 10), RunOf(10, 4), RunOf(10, 4),
                                        RunOf(10, 10)};
  ExpectCurve(SurvivalCurve(runs, 0), {{3, 0.8}, {5, 0.4}});
}

TEST(Survival, ARunThatEndsEarlyCountsOnlyForTheTurnsItReached) {
  // Dies out in turn 4; lives on when its log ends at turn 5; dies out in turn 8; lives to the
  // end. After turn 5 two runs are left to say anything: one of them loses the species.
  const std::vector<LogSummary> runs = {RunOf(10, 3), RunOf(5, 5), RunOf(10, 7), RunOf(10, 10)};
  ExpectCurve(SurvivalCurve(runs, 0), {{4, 0.75}, {8, 0.375}});
}

TEST(Survival, ASpeciesThatNeverLivedIsGoneFromTheFirstTurn) {
  const std::vector<LogSummary> runs = {RunOf(10, 0), RunOf(10, 10), RunOf(0, 0)};
  ExpectCurve(SurvivalCurve(runs, 0), {{1, 0.5}});
  // Species 2 never lived in any of them.
  ExpectCurve(SurvivalCurve(runs, 1), {{1, 0}});
  EXPECT_TRUE(SurvivalCurve({RunOf(0, 0)}, 0).empty()) << "a log without turns tells nothing";
}

}  // namespace
