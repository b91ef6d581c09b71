#include "experiment/summary_row.h"

#include <gtest/gtest.h>

#include "experiment/run_summary.h"

namespace driver {
namespace {

TEST(SummaryRows, RowsThatTheProgramWritesAreTakenWhole) {
  const char* written[] = {
      "1,300,0,0,12,9,4,2,76,81,none", "7,300,3,2,8,5,6,1,,,both", "4294967295,3,3,0,3,1,1,0,,2,1",
      "0,0,0,0,0,0,0,0,0,0,none",      "12,2,0,1,0,2,0,0,0,,2",
  };
  for (std::string_view row : written) {
    std::optional<SummaryRow> read = ReadSummaryRow(row);
    ASSERT_TRUE(read) << row;
    EXPECT_EQ(FormatSummaryRow(*read), row);
  }
  RunSummary summary;
  summary.AddTurn(TurnCounts{{0, 3, 2}, {0, 3, 2}});
  summary.AddTurn(TurnCounts{{0, 4, 0}, {0, 1, 0}});
  EXPECT_EQ(ReadSummaryRow(FormatSummaryRow(summary.Row(9))), summary.Row(9));
}

TEST(SummaryRows, RowsTheProgramNeverWritesAreRefused) {
  const char* refused[] = {
      "99999999999999999999,1",               // a seed past every integer
      "3abc,GARBAGE",                         // not numbers
      "5,",                                   // no columns
      "4294967297,300,0,0,1,1,0,0,5,5,none",  // a seed past 32 bits
      "01,300,0,0,1,1,0,0,5,5,none",          // a leading zero
      "-1,300,0,0,1,1,0,0,5,5,none",          // a sign
      "1,300,0,0,1,1,0,0,5,5,none,extra",     // a column too many
      "1,300,0,0,1,1,0,0,5,none",             // a column too few
      "1,300,0,0,1,1,0,0,5,5,both",           // an outcome the counts do not give
      "1,300,2,0,1,1,0,0,,5,1",               // living above its peak
      "1,300,1,0,1,1,0,0,4,5,1",              // a last turn for a living species
      "1,300,0,0,1,1,0,0,,5,none",            // no last turn for a dead species
      "1,300,0,0,1,1,0,0,301,5,none",         // a last turn after the run's end
      "1,300,0,0,1,0,0,0,5,5,none",           // a last turn of a species that never lived
      "1,300,0,0,1,1,0,0,5,5,none\r",         // a line end this program never writes
      "1,300, 0,0,1,1,0,0,5,5,none",          // a blank
      "",
      "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
      "outcome",
  };
  for (std::string_view row : refused) EXPECT_FALSE(ReadSummaryRow(row)) << row;
}

TEST(SummaryRows, OnlyWholeGoodLinesAreKeptInTheirOrder) {
  std::vector<std::string> read;
  auto take = [&](const std::vector<uint16_t>& values, const SummaryRow& row) {
    std::string point;
    for (uint16_t value : values) point += std::to_string(value) + "/";
    read.push_back(point + FormatSummaryRow(row));
  };
  ReadSummaryRows(
      "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
      "outcome\n"
      "1,300,0,0,1,1,0,0,5,5,none\n"
      "99999999999999999999,1\n"
      "2,300,0,0,1,1,0,0,6,6,none\n"
      "3,300,0,0,1,1,0,0,7,7,no",
      0, take);
  EXPECT_EQ(read,
            (std::vector<std::string>{"1,300,0,0,1,1,0,0,5,5,none", "2,300,0,0,1,1,0,0,6,6,none"}));
  read.clear();
  ReadSummaryRows(
      "food_per_turn,max_age,seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,"
      "last_turn_1,last_turn_2,outcome\n"
      "4,60,1,300,0,0,1,1,0,0,5,5,none\n"
      "4,1,300,0,0,1,1,0,0,5,5,none\n"         // a value short
      "65536,60,1,300,0,0,1,1,0,0,5,5,none\n"  // a value past 16 bits
      "04,60,1,300,0,0,1,1,0,0,5,5,none\n"     // a leading zero
      "0,90,2,300,0,0,1,1,0,0,6,6,none\n",
      2, take);
  EXPECT_EQ(read, (std::vector<std::string>{"4/60/1,300,0,0,1,1,0,0,5,5,none",
                                            "0/90/2,300,0,0,1,1,0,0,6,6,none"}));
}

}  // namespace
}  // namespace driver
