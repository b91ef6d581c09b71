/*
 * Runs RunStats on small scratch logs and checks its four effects: exit code, table, messages and
 * chart file. RunWith catches the two streams in temporary files, and WithChart prepares options
 * whose chart does not exist yet. Expected tables are written out in full, so a change to the CSV
 * columns shows up here.
 */
#include "stats/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "stats/csv.h"
#include "stats/log_summary.h"
#include "stats/test_log_file.h"

namespace {

struct Outcome {
  int exitCode;
  std::string table;
  std::string messages;
};

// Takes over the file: it is closed here and must not be used afterwards.
std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // The character stays an int until it has been compared, as a byte of 0xFF stored in a char
  // could be mistaken for EOF.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

Outcome RunWith(const StatsOptions& options) {
  std::FILE* table = std::tmpfile();
  std::FILE* messages = std::tmpfile();
  const int exitCode = RunStats(options, table, messages);
  return {exitCode, ReadBack(table), ReadBack(messages)};
}

StatsOptions WithChart(const std::vector<std::string>& logPaths) {
  StatsOptions options;
  options.logPaths = logPaths;
  options.svgPath = ScratchPath("chart.svg");
  // A chart left by an earlier run would make the checks that none was written fail, and could
  // hide a run that wrote none.
  std::filesystem::remove(*options.svgPath);
  return options;
}

// Turn 1 has one ant of each species, turn 2 only one of species 2.
const std::string kTwoTurns = RecordLine({.species = 1, .age = 1}) + RecordLine({.species = 2}) +
                              std::string(kTurnEnd) + RecordLine({.species = 2}) +
                              std::string(kTurnEnd);

// Species 1 has no ants in turn 2, so its two fields among the last four are empty there, not
// zero.
std::string TwoTurnRows(const std::string& run) {
  return run + ",1,1,1,1,0,0,0,0,0,30.00,30.00,1.00,5.00\n" + run +
         ",2,0,1,0,0,0,0,0,0,,30.00,,5.00\n";
}

TEST(RunStats, WritesTheTableAndTheChartOfAGoodLog) {
  const std::string path = WriteScratchFile("log", kTwoTurns);
  const StatsOptions options = WithChart({path});
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.messages, "");
  EXPECT_EQ(outcome.table, std::string(CsvHeader()) + TwoTurnRows(path));
  const std::string svg = ReadWholeFile(*options.svgPath);
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_NE(svg.find(": 2 turns, ants living until turn 2;"), std::string::npos);
}

// The comma in the first name forces its rows through CsvField. The other log is listed on both
// sides of it, so a repeated path must be read and written again in its own place.
TEST(RunStats, GivesOneTableOfSeveralLogsInTheirOrder) {
  const std::string first = WriteScratchFile("first,log", kTwoTurns);
  const std::string second = WriteScratchFile("second.log", LogOfTurns({"N1", "1"}));
  StatsOptions options;
  options.logPaths = {second, first, second};
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  const std::string secondRows =
      second + ",1,1,0,1,0,0,0,0,0,30.00,,1.00,\n" + second + ",2,1,0,0,0,0,0,0,0,30.00,,5.00,\n";
  EXPECT_EQ(outcome.table,
            std::string(CsvHeader()) + secondRows + TwoTurnRows(CsvField(first)) + secondRows);
}

TEST(RunStats, SummarisesEachLogInOneRow) {
  const std::filesystem::path experiment = ScratchPath("experiment");
  std::filesystem::remove_all(experiment);
  // Each string is a turn and each digit an ant of that species; N marks a newborn. An empty
  // string is a turn without ants.
  const std::vector<std::string> turnsOfSeed[] = {
      {"N1N1N2", "112", "1N12", "1"}, {"N1N2", "N2", "2N22"}, {"N2", ""}};
  std::vector<std::string> logs;
  for (std::size_t seed = 0; seed < 3; ++seed) {
    std::filesystem::create_directories(experiment / ("seed-" + std::to_string(seed + 1)));
    const std::string log = (experiment / ("seed-" + std::to_string(seed + 1)) / "zazn.txt");
    std::vector<std::string_view> turns(turnsOfSeed[seed].begin(), turnsOfSeed[seed].end());
    std::FILE* file = std::fopen(log.c_str(), "wb");
    const std::string text = LogOfTurns(turns);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    logs.push_back(log);
  }
  StatsOptions options;
  options.logPaths = logs;
  options.summary = true;
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.messages, "");
  // Worked out by hand from the turns above.
  EXPECT_EQ(outcome.table, std::string(SummaryHeader()) + logs[0] + ",1,4,1,0,2,1,1,0,,3,1\n" +
                               logs[1] + ",2,3,0,3,1,3,0,2,1,,2\n" + logs[2] +
                               ",3,2,0,0,0,1,0,0,0,1,none\n");
}

// An empty log is no fault: the exit code is 0 and a chart is still written, saying that there is
// nothing to show.
TEST(RunStats, AnEmptyLogGivesTheHeaderOnly) {
  const StatsOptions options = WithChart({WriteScratchFile("log", "")});
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.table, CsvHeader());
  EXPECT_NE(ReadWholeFile(*options.svgPath).find("no complete turn"), std::string::npos);
}

// The logs after the bad one are not read, whichever reader took them, and no chart is drawn.
TEST(RunStats, ABadLineEndsTheRunWithoutChart) {
  const std::string good = WriteScratchFile("good", kTwoTurns);
  const std::string bad = WriteScratchFile("bad", kTwoTurns + "druh: 1poloha 3:4\r\n");
  for (const unsigned jobs : {1U, 4U}) {
    StatsOptions options = WithChart({good, bad, good, good});
    options.jobs = jobs;
    const Outcome outcome = RunWith(options);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.messages, "tarvolin-stats: " + bad +
                                    ":8: not a log record: expected \"poloha: \" at column 14\n");
    EXPECT_EQ(outcome.table, std::string(CsvHeader()) + TwoTurnRows(good) + TwoTurnRows(bad))
        << "the turns before the bad line stand";
    EXPECT_FALSE(std::filesystem::exists(*options.svgPath));
  }
}

// The row of the log before the missing one stands; neither the missing log nor the one after it
// adds a row.
TEST(RunStats, AMissingLogIsReported) {
  const std::string good = WriteScratchFile("good", kTwoTurns);
  StatsOptions options = WithChart({good, ScratchPath("missing"), good});
  options.summary = true;
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.messages, "tarvolin-stats: " + options.logPaths[1] +
                                  ": cannot open: No such file or directory\n");
  EXPECT_EQ(outcome.table, std::string(SummaryHeader()) + good + ",,2,0,1,1,1,0,0,1,,2\n");
  EXPECT_FALSE(std::filesystem::exists(*options.svgPath));
}

// Many logs of different lengths, read by one reader or by many: the same table and chart.
TEST(RunStats, ReadingInParallelChangesNothing) {
  std::vector<std::string> logs;
  for (int log = 0; log < 12; ++log) {
    std::string text;
    // Lengths run from 500 to 500 + 11 * 900 = 10400 turns, so readers finish far apart. Ants stop
    // after turn 300 + 40 * log, at the latest turn 740 in the last log, which is the figure the
    // chart's caption must give.
    for (int turn = 0; turn < 500 + log * 900; ++turn) {
      for (int ant = 0; ant < (turn * 7 + log) % 5 && turn < 300 + log * 40; ++ant) {
        text += RecordLine({.species = 1 + (ant + log) % 2, .age = 1 + ant});
      }
      text += kTurnEnd;
    }
    logs.push_back(WriteScratchFile("log" + std::to_string(log), text));
  }
  for (const bool summary : {false, true}) {
    std::string table;
    std::string svg;
    // One reader comes first because its output is the reference for the others. 16 is more than
    // the 12 logs, which covers the cap on readers.
    for (const unsigned jobs : {1U, 3U, 16U}) {
      StatsOptions options = WithChart(logs);
      options.summary = summary;
      options.jobs = jobs;
      const Outcome outcome = RunWith(options);
      ASSERT_EQ(outcome.exitCode, 0) << outcome.messages;
      if (jobs == 1) {
        table = outcome.table;
        svg = ReadWholeFile(*options.svgPath);
        EXPECT_NE(svg.find(">12 runs of 500 to 10400 turns, ants living until turn 740;"),
                  std::string::npos);
        continue;
      }
      EXPECT_EQ(outcome.table, table) << jobs << " readers";
      EXPECT_EQ(ReadWholeFile(*options.svgPath), svg) << jobs << " readers";
    }
  }
}

// --from and --to limit only the chart: the table still has turns 5 and 6, which lie past the
// range and have no ants, so their last four fields are empty.
TEST(RunStats, TheChartRangeLeavesTheTableWhole) {
  const std::string path = WriteScratchFile("log", LogOfTurns({"1", "1", "12", "2", "", ""}));
  StatsOptions options = WithChart({path});
  options.fromTurn = 2;
  options.toTurn = 4;
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.table.ends_with(path + ",5,0,0,0,0,0,0,0,0,,,,\n" + path +
                                      ",6,0,0,0,0,0,0,0,0,,,,\n"));
  EXPECT_NE(ReadWholeFile(*options.svgPath).find("; turns 2 to 4 shown<"), std::string::npos);
}

// A folder that does not exist passes the early check and shows only when the chart is written, so
// the exit code is 1 and not 2.
TEST(RunStats, AChartThatCannotBeWrittenIsReported) {
  StatsOptions options;
  options.logPaths = {WriteScratchFile("log", kTwoTurns)};
  options.svgPath = ScratchPath("no-such-folder") + "/chart.svg";
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.messages, "tarvolin-stats: " + *options.svgPath +
                                  ": cannot write the chart: No such file or directory\n");
}

// The checks come before any log is read: not even the header is written.
TEST(RunStats, RefusesAChartFileThatIsALog) {
  const std::string log = WriteScratchFile("log", kTwoTurns);
  const std::string link = ScratchPath("hard-link");
  std::filesystem::remove(link);
  // The hard link is a second name for the same file, so comparing paths would not find the clash.
  // The log also stands second in the list, so checking only the first would miss it.
  std::filesystem::create_hard_link(log, link);
  StatsOptions options;
  options.logPaths = {WriteScratchFile("other", kTwoTurns), log};
  options.svgPath = link;
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.messages, "tarvolin-stats: " + link + ": is the log " + log +
                                  ", which the chart would replace\n");
  EXPECT_EQ(outcome.table, "");
  // The log must still hold its text, as writing the chart through the link would have destroyed
  // it.
  EXPECT_EQ(ReadWholeFile(log), kTwoTurns);
}

}  // namespace
