#include "stats/sweep_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kColumns =
    "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
    "outcome";

// The table tarvolin-stats --sweep prints of these summary lines, header first.
std::string TableOf(const std::vector<std::string_view>& lines) {
  SweepSummaryReader reader;
  std::string error;
  EXPECT_TRUE(reader.ReadHeader(lines.front(), error)) << error;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(reader.ReadRow(lines[i], error)) << lines[i] << ": " << error;
  }
  Sweep sweep;
  EXPECT_TRUE(reader.Finish(sweep, error)) << error;
  std::string table = SweepHeader(sweep.rules);
  for (const auto& [values, point] : sweep.points) table += SweepRow(values, point);
  return table;
}

// Figures worked out by hand. At a=9: outcomes 1, none, both, none; last turns of species 1
// 100 (lived to the end), 30, 100, 0 (never lived), sorted 0 30 100 100: median (rank 2) 30,
// quartiles (ranks 1 and 3) 0 and 100; of species 2 40, 50, 100, 20: 40, 20 and 50. The Wilson
// bounds of 0, 1, 2 and 4 in 4 are 0-0.4899, 0.0456-0.6994, 0.1500-0.8500; of 0 and 1 in 1,
// 0-0.7935 and 0.2065-1. Points come in the order of their numbers: 9 before 10.
TEST(SweepTable, SharesIntervalsAndQuartilesOfEachPoint) {
  const std::string header = "a,b," + std::string(kColumns);
  const std::string table =
      TableOf({header, "10,7,1,100,0,6,3,9,0,5,10,,2", "9,7,1,100,5,0,9,4,3,2,,40,1",
               "9,7,2,100,0,0,6,5,1,1,30,50,none", "9,7,3,100,2,3,8,8,4,4,,,both",
               "9,7,4,100,0,0,0,7,0,2,0,20,none"});
  EXPECT_EQ(table,
            "a,b,runs,outcome_1,outcome_1_low,outcome_1_high,outcome_2,outcome_2_low,"
            "outcome_2_high,outcome_both,outcome_both_low,outcome_both_high,outcome_none,"
            "outcome_none_low,outcome_none_high,last_turn_1_median,last_turn_1_q1,last_turn_1_q3,"
            "last_turn_2_median,last_turn_2_q1,last_turn_2_q3\n"
            "9,7,4,0.2500,0.0456,0.6994,0.0000,0.0000,0.4899,0.2500,0.0456,0.6994,0.5000,0.1500,"
            "0.8500,30,0,100,40,20,50\n"
            "10,7,1,0.0000,0.0000,0.7935,1.0000,0.2065,1.0000,0.0000,0.0000,0.7935,0.0000,0.0000,"
            "0.7935,10,10,10,100,100,100\n");
}

TEST(SweepTable, WithoutVariedRulesTheWholeExperimentIsOneRow) {
  const std::string table =
      TableOf({kColumns, "1,50,0,0,4,4,0,0,20,30,none", "2,50,3,0,4,4,0,0,,10,1"});
  EXPECT_EQ(table.substr(0, table.find('\n')).substr(0, 15), "runs,outcome_1,");
  EXPECT_EQ(table.substr(table.find('\n') + 1),
            "2,0.5000,0.0945,0.9055,0.0000,0.0000,0.6576,0.0000,0.0000,0.6576,0.5000,0.0945,"
            "0.9055,20,20,50,10,10,30\n");
}

TEST(SweepTable, AnEmptySummaryHasTheHeaderAlone) {
  EXPECT_EQ(TableOf({"max_age," + std::string(kColumns)}), SweepHeader({"max_age"}));
}

TEST(NearestRank, TakesTheSmallestValueWithTheShareAtOrBelowIt) {
  struct Case {
    std::vector<std::uint64_t> sorted;
    double q;
    std::uint64_t value;
  };
  const Case cases[] = {
      {{}, 0.5, 0},
      {{7}, 0.25, 7},
      {{1, 2}, 0.5, 1},
      {{1, 2}, 0.75, 2},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.25, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.5, 5},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.75, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestRank(c.sorted, c.q), c.value) << testing::PrintToString(c.sorted) << c.q;
  }
}

}  // namespace
