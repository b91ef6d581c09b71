/*
 * Checks how SweepSummaryReader sorts the runs of a summary into points, and the exact wording of
 * each refusal. Every test follows the same order of calls: ReadHeader fixes how many leading
 * columns hold rule values, ReadRow takes one line per run, and Finish hands over the sweep.
 * Errors are compared as whole strings, so rewording a message in the reader means changing it
 * here too.
 */
#include "stats/sweep_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kColumns =
    "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
    "outcome";
// Repeats the eleven columns of kColumns by hand, so a change of columns has to be made in both
// constants.
constexpr std::string_view kNotAHeader =
    "not a summary header: expected the columns seed,turns,living_1,living_2,peak_1,peak_2,"
    "births_1,births_2,last_turn_1,last_turn_2,outcome, after those of the varied rules";

// After the rule values 5 and 90, the first row reads seed 7, 300 turns, living 0 and 2, peaks 9
// and 9, births 4 and 4, last turns 120 and empty, outcome 2. An empty last turn stands for a
// species that lived to the end, so it has to come out as the run's 300 turns.
TEST(SweepSummary, ReadsTheVariedRulesBeforeTheSummaryColumns) {
  SweepSummaryReader reader;
  std::string error;
  ASSERT_TRUE(reader.ReadHeader("food_per_turn,max_age," + std::string(kColumns), error));
  ASSERT_TRUE(reader.ReadRow("5,90,7,300,0,2,9,9,4,4,120,,2", error)) << error;
  ASSERT_TRUE(reader.ReadRow("5,90,8,300,1,2,9,9,4,4,,,both", error)) << error;
  Sweep sweep;
  ASSERT_TRUE(reader.Finish(sweep, error)) << error;
  EXPECT_EQ(sweep.rules, (std::vector<std::string>{"food_per_turn", "max_age"}));
  ASSERT_EQ(sweep.points.size(), 1U);
  // The key holds the values in column order, food_per_turn before max_age; at() throws when the
  // point is missing.
  const SweepPoint& point = sweep.points.at({5, 90});
  EXPECT_EQ(point.runs, 2U);
  EXPECT_EQ(point.outcomes, (std::array<std::uint64_t, 4>{0, 1, 1, 0}));
  // The rows arrive with 120 before 300, so this expectation holds for sorted values and for run
  // order alike.
  EXPECT_EQ(point.lastTurns[0], (std::vector<std::uint64_t>{120, 300}));
  EXPECT_EQ(point.lastTurns[1], (std::vector<std::uint64_t>{300, 300}));
}

TEST(SweepSummary, RefusesAHeaderOfOtherColumns) {
  struct Case {
    std::string header;
    std::string error;
  };
  // When the last eleven columns differ from kColumns, the error lists the expected ones: "a" put
  // straight before them makes the first one "aseed", and "Seed" differs by case alone. When they
  // match, the names before them are judged, and the error quotes the one refused, even an empty
  // one.
  const Case cases[] = {
      {"", std::string(kNotAHeader)},
      {"seed,turns,living_1", std::string(kNotAHeader)},
      {std::string(kColumns) + ",extra", std::string(kNotAHeader)},
      {"a" + std::string(kColumns), std::string(kNotAHeader)},
      {std::string(kColumns).replace(0, 4, "Seed"), std::string(kNotAHeader)},
      {"Food," + std::string(kColumns), "not a summary header: 'Food' is not the name of a rule"},
      {"," + std::string(kColumns), "not a summary header: '' is not the name of a rule"},
      {"seed," + std::string(kColumns), "not a summary header: 'seed' is not the name of a rule"},
      {"run," + std::string(kColumns), "not a summary header: 'run' is not the name of a rule"},
      {"a b," + std::string(kColumns), "not a summary header: 'a b' is not the name of a rule"},
      {"max_age,max_age," + std::string(kColumns),
       "not a summary header: 'max_age' is named twice"},
  };
  for (const Case& c : cases) {
    // A new reader for each case, so nothing left by one refused header can affect the next.
    SweepSummaryReader reader;
    std::string error;
    EXPECT_FALSE(reader.ReadHeader(c.header, error)) << c.header;
    EXPECT_EQ(error, c.error) << c.header;
  }
}

// Rows of a summary varying `a`, each wrong in one way, with the reason given.
TEST(SweepSummary, RefusesARowTarvolinCouldNotHaveWritten) {
  struct Case {
    std::string_view row;
    std::string_view error;
  };
  // The sound row behind these cases is 1,7,100,0,0,6,5,1,1,30,50,none: a is 1, seed 7, 100 turns,
  // and both species are gone, after turns 30 and 50. One rule and eleven summary columns make the
  // 12 expected; an empty line still counts as one column, and a trailing comma adds one.
  // 4294967296 is one more than 32 bits hold. Where living_1 and peak_1 are both that large, the
  // error names living_1, the column further left. A carriage return left on the line becomes part
  // of the outcome and is shown escaped.
  const Case cases[] = {
      {"", "1 columns, not 12"},
      {"1,7,100,0,0,6,5,1,1,30,50,none,", "13 columns, not 12"},
      {"1,7,100,0,0,6,5,1,1,30,50", "11 columns, not 12"},
      {"x,7,100,0,0,6,5,1,1,30,50,none", "a 'x' is not a whole number"},
      {"01,7,100,0,0,6,5,1,1,30,50,none", "a '01' is not a whole number"},
      {"1,-7,100,0,0,6,5,1,1,30,50,none", "seed '-7' is not a whole number up to 4294967295"},
      {"1,4294967296,100,0,0,6,5,1,1,30,50,none",
       "seed '4294967296' is not a whole number up to 4294967295"},
      {"1,7,1e2,0,0,6,5,1,1,30,50,none", "turns '1e2' is not a whole number"},
      {"1,7,100,4294967296,0,4294967296,5,1,1,,50,1",
       "living_1 '4294967296' is not a whole number up to 4294967295"},
      {"1,7,100,0,0,6,5,1,x,30,50,none", "births_2 'x' is not a whole number"},
      {"1,7,100,0,0,6,5,1,1,130,50,none", "last_turn_1 '130' is not a whole number up to 100"},
      {"1,7,100,5,0,6,5,1,1,30,50,1", "last_turn_1 is given, but the species lives at the end"},
      {"1,7,100,0,0,6,5,1,1,30,,none",
       "last_turn_2 is empty, but the species does not live at the end"},
      {"1,7,100,5,0,6,5,1,1,,50,both", "outcome 'both', but living_1 5 and living_2 0 make it 1"},
      {"1,7,100,0,0,6,5,1,1,30,50,nobody",
       "outcome 'nobody', but living_1 0 and living_2 0 make it none"},
      {"1,7,100,0,0,6,5,1,1,30,50,none\r",
       "outcome $'none\\r', but living_1 0 and living_2 0 make it none"},
  };
  for (const Case& c : cases) {
    SweepSummaryReader reader;
    std::string error;
    ASSERT_TRUE(reader.ReadHeader("a," + std::string(kColumns), error));
    EXPECT_FALSE(reader.ReadRow(c.row, error)) << c.row;
    EXPECT_EQ(error, "not a summary row: " + std::string(c.error)) << c.row;
  }
}

TEST(SweepSummary, RefusesASeedTwiceAtOnePointOnly) {
  SweepSummaryReader reader;
  std::string error;
  ASSERT_TRUE(reader.ReadHeader("a,b," + std::string(kColumns), error));
  // The rows differ only in a, 1 and then 2, so seed 7 belongs to two points and is no duplicate.
  for (const std::string_view row :
       {"1,2,7,100,0,0,6,5,1,1,30,50,none", "2,2,7,100,0,0,6,5,1,1,30,50,none"}) {
    ASSERT_TRUE(reader.ReadRow(row, error)) << error;
  }
  Sweep sweep;
  EXPECT_TRUE(reader.Finish(sweep, error)) << "the same seed at two points: " << error;

  // The same reader goes on after Finish: a new header has to start a new sweep, or the rows from
  // above would count as duplicates here.
  ASSERT_TRUE(reader.ReadHeader("a,b," + std::string(kColumns), error));
  for (const std::string_view row :
       {"1,2,7,100,0,0,6,5,1,1,30,50,none", "1,2,7,100,0,0,6,5,1,1,30,50,none"}) {
    // Both rows are accepted even though they are identical; the repeated seed is reported only by
    // Finish.
    ASSERT_TRUE(reader.ReadRow(row, error)) << error;
  }
  EXPECT_FALSE(reader.Finish(sweep, error));
  EXPECT_EQ(error, "seed 7 has two rows at a=1 b=2");
}

}  // namespace
