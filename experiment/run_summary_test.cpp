/*
 * Tests the arithmetic around an experiment's results against values worked out beforehand: the
 * summary row of a run, lists of seeds and values, repeated seeds, the interval of a share and the
 * report. The tables print the name or the text of a case when it fails, so that it can be told
 * from its neighbours.
 */
#include "experiment/run_summary.h"

#include <gtest/gtest.h>

#include "experiment/experiment_report.h"
#include "experiment/seed_list.h"

namespace driver {
namespace {

// Index 0 stays 0 because RunSummary reads the two species at indexes 1 and 2.
TurnCounts Turn(uint32_t red, uint32_t blue, uint32_t redNewborn = 0, uint32_t blueNewborn = 0) {
  TurnCounts counts;
  counts.living = {0, red, blue};
  counts.newborn = {0, redNewborn, blueNewborn};
  return counts;
}

// Counts worked out by hand from the turns as the log records them.
TEST(RunSummary, ColumnsFromTheTurnsAsTheLogRecordsThem) {
  struct Case {
    const char* what;
    std::vector<TurnCounts> turns;
    std::string row;
  };
  // In the second case the newborns 3 and 2 of turn 1 are not counted and the 1 of turn 2 is, so
  // the births are 1,0; the last turns are blank because both species live. In the fourth the
  // turns go on to 4 while the last turns stay 1 and 2.
  const Case cases[] = {
      {"no turn", {}, "9,0,0,0,0,0,0,0,0,0,none"},
      {"the map's newborns are no births",
       {Turn(3, 2, 3, 2), Turn(4, 2, 1, 0)},
       "9,2,4,2,4,2,1,0,,,both"},
      {"species 2 dies out in turn 2",
       {Turn(2, 1, 2, 1), Turn(2, 1), Turn(3, 0, 1)},
       "9,3,3,0,3,1,1,0,,2,1"},
      {"all die, then empty turns",
       {Turn(1, 5), Turn(0, 2), Turn(0, 0), Turn(0, 0)},
       "9,4,0,0,1,5,0,0,1,2,none"},
      {"species 1 never lived", {Turn(0, 2), Turn(0, 1)}, "9,2,0,1,0,2,0,0,0,,2"},
  };
  for (const Case& c : cases) {
    RunSummary summary;
    for (const TurnCounts& turn : c.turns) summary.AddTurn(turn);
    EXPECT_EQ(FormatSummaryRow(summary.Row(9)), c.row) << c.what;
    // A living species has a blank last turn in the text, so the rows are equal only if the reader
    // puts the number of turns back in.
    EXPECT_EQ(ReadSummaryRow(c.row), summary.Row(9)) << c.what << ": read back as written";
  }
}

TEST(SeedList, ListsRangesAndRefusals) {
  EXPECT_EQ(ParseSeedList("7"), (std::vector<uint32_t>{7}));
  EXPECT_EQ(ParseSeedList("1,5,9-12"), (std::vector<uint32_t>{1, 5, 9, 10, 11, 12}));
  EXPECT_EQ(ParseSeedList("4294967294-4294967295"),
            (std::vector<uint32_t>{4294967294u, 4294967295u}));
  // The range 0-4294967295 is well formed but holds more than the ten million seeds allowed.
  for (const char* bad :
       {"", ",", "1,", "5-3", "a", "-1", "1-", "4294967296", "0-4294967295", " 1", "1 ,2"}) {
    EXPECT_FALSE(ParseSeedList(bad).has_value()) << bad;
  }
}

TEST(ValueList, ListsRangesStepsAndRefusals) {
  EXPECT_EQ(ParseValueList("0-40/10"), (std::vector<uint16_t>{0, 10, 20, 30, 40}));
  // After 7 the next step would be 10, above 8, so the end of the range is not itself in the list.
  EXPECT_EQ(ParseValueList("1-8/3,65535"), (std::vector<uint16_t>{1, 4, 7, 65535}));
  EXPECT_EQ(ParseValueList("7"), (std::vector<uint16_t>{7}));
  for (std::string_view bad :
       {"", "65536", "0-70000", "5-1", "1-9/0", "7/2", "1,,2", "a-b", "-1", "1-9/", "1-9/x"}) {
    EXPECT_FALSE(ParseValueList(bad).has_value()) << bad;
  }
}

TEST(SeedList, ARepeatedSeedIsFoundWhereverItComes) {
  struct Case {
    const char* list;
    std::optional<uint32_t> repeated;
  };
  // In 1-100,50-60,70 both 50 and 70 are repeated, and the lowest repeated seed is the answer.
  // 4294967295 and 0 must not count as consecutive.
  const Case cases[] = {
      {"1-30", std::nullopt},
      {"1,3,2,4", std::nullopt},
      {"5,5,5,5", 5},
      {"1-30,1-30", 1},
      {"1-10,20-30,25", 25},
      {"20-30,1-10,9", 9},
      {"1-100,50-60,70", 50},
      {"4294967295,0,4294967295", 4294967295u},
      {"1-9,10-19", std::nullopt},
      {"10-19,1-9,20", std::nullopt},
      {"1-5,3", 3},
      {"9,1-10", 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RepeatedSeed(*ParseSeedList(c.list)), c.repeated) << c.list;
  }
}

// The interval of a share, against values worked out from Wilson's formula by hand.
TEST(WilsonInterval, MatchesTheScoreInterval) {
  Interval half = WilsonInterval(50, 100);
  EXPECT_NEAR(half.low, 0.4038, 1e-4);
  EXPECT_NEAR(half.high, 0.5962, 1e-4);
  Interval none = WilsonInterval(0, 20);
  EXPECT_EQ(none.low, 0);
  // With no success in n the upper end is z*z / (n + z*z), here 3.8416 / 23.8416 for z = 1.96.
  EXPECT_NEAR(none.high, 0.1611, 1e-4);
}

TEST(ExperimentReport, SharesAndQuartilesOfTheRows) {
  std::vector<SummaryRow> rows;
  for (std::string_view text : {"1,300,0,0,5,5,0,0,10,20,none", "2,300,3,0,5,5,0,0,,40,1",
                                "3,300,0,0,5,5,0,0,30,60,none", "4,300,0,2,5,5,0,0,40,,2"}) {
    std::optional<SummaryRow> row = ReadSummaryRow(text);
    ASSERT_TRUE(row) << text;
    rows.push_back(*row);
  }
  std::string report = ExperimentReport(rows, 1200, 2.0);
  EXPECT_NE(report.find("4 runs in 2.00 s, 600 ant-turns per second"), std::string::npos) << report;
  EXPECT_NE(report.find("1 25.0 %"), std::string::npos) << report;
  EXPECT_NE(report.find("none 50.0 %"), std::string::npos) << report;
  // Species 1: 10, 30, 40 and 300 (lived to the end); species 2: 20, 40, 60, 300.
  EXPECT_NE(report.find("species 1: median 30, quartiles 10-40"), std::string::npos) << report;
  // The quartiles are values from the rows, not means between them: the first, second and third of
  // 20, 40, 60, 300.
  EXPECT_NE(report.find("species 2: median 40, quartiles 20-60"), std::string::npos) << report;
}

}  // namespace
}  // namespace driver
