/*
 * Checks the summary table from log text to finished row, and the seed lookup on paths alone.
 * SummaryRowOf sends a log through a scratch file, LogReader, TurnReader and AddTurn, then formats
 * the result, so a row case fails if any of these steps goes wrong.
 */
#include "stats/log_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "stats/log_reader.h"
#include "stats/test_log_file.h"

namespace {

std::string SummaryRowOf(const std::string& log) {
  LogReader reader;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(reader.Open(WriteScratchFile("log", log)));
  TurnReader turns(reader);
  // Starts fresh for each log, since AddTurn accumulates peaks and births. Any result other than
  // kTurn ends the loop, so an unfinished last turn adds nothing.
  LogSummary summary;
  TurnStats stats;
  while (turns.Next(stats) == TurnRead::kTurn) AddTurn(summary, stats);
  std::string row;
  AppendSummaryRow("run", "7", summary, row);
  return row;
}

// Each count worked out by hand from the turns; the last turn of some logs is still being
// written (no separator) and does not count.
TEST(LogSummary, CountsWhatEachSpeciesDidOverTheCompleteTurns) {
  struct Case {
    std::string_view what;
    std::string log;
    std::string row;
  };
  // In the last case species 2 has 1, 1, 3 and 1 ants over the four turns, so its peak is 3; its
  // newborns in turns 2 and 3 make 1 + 3 = 4 births.
  const Case cases[] = {
      {"an empty log", "", "run,7,0,0,0,0,0,0,0,0,0,none\n"},
      {"only a turn being written", RecordLine({.species = 1, .age = 1}),
       "run,7,0,0,0,0,0,0,0,0,0,none\n"},
      {"the map's ants alone", LogOfTurns({"N1N1N2"}), "run,7,1,2,1,2,1,0,0,,,both\n"},
      {"species 2 dies out in turn 3",
       LogOfTurns({"N1N2N2", "12", "1N1", "1"}) + RecordLine({.species = 2}),
       "run,7,4,1,0,2,2,1,0,,2,1\n"},
      {"species 1 never lives", LogOfTurns({"N2", "2N2", ""}), "run,7,3,0,0,0,2,0,1,0,2,none\n"},
      {"only species 2 lives to the end", LogOfTurns({"N1N2", "2", "N22"}),
       "run,7,3,0,2,1,2,0,1,1,,2\n"},
      {"a turn without ants in between", LogOfTurns({"N1", "", "1"}), "run,7,3,1,0,1,0,0,0,,0,1\n"},
      {"newborns of both species in later turns", LogOfTurns({"12", "N1N1N2", "N2N2N21", "12"}),
       "run,7,4,1,1,2,3,2,4,,,both\n"},
  };
  for (const Case& log : cases) EXPECT_EQ(SummaryRowOf(log.log), log.row) << log.what;
}

TEST(LogSummary, HeaderHasTheColumnsOfAnExperimentsSummary) {
  // The header is a literal apart from the code that appends the twelve fields, so a column moved
  // in one must be moved in the other.
  EXPECT_EQ(SummaryHeader(),
            "run,seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,"
            "last_turn_2,outcome\n");
}

TEST(LogSummary, TakesTheSeedFromTheFolderOfTheLog) {
  // The path is normalised before its last folder is taken: "seed-3/../seed-5/zazn.txt" becomes
  // "seed-5/zazn.txt" and gives 5. A bare "seed-7" is a file name without a folder, so it gives
  // nothing.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"runs/seed-7/zazn.txt", "7"},
      {"seed-0/zazn.txt", "0"},
      {"/data/exp/seed-4294967295/zazn.txt", "4294967295"},
      {"seed-12/./zazn.txt", "12"},
      {"seed-12//zazn.txt", "12"},
      {"seed-3/../seed-5/zazn.txt", "5"},
      {"seed-5/other.log", "5"},
      {"zazn.txt", ""},
      {"-", ""},
      {"seed-7", ""},
      {"seed-7/sub/zazn.txt", ""},
      {"seed-07/zazn.txt", ""},
      {"seed-/zazn.txt", ""},
      {"seed-7a/zazn.txt", ""},
      {"seed--7/zazn.txt", ""},
      {"seed-+7/zazn.txt", ""},
      {"Seed-7/zazn.txt", ""},
      {"run-seed-7/zazn.txt", ""},
  };
  for (const auto& [path, seed] : cases) EXPECT_EQ(SeedOfLogPath(path), seed) << path;
}

}  // namespace
