#include "stats/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "stats/csv.h"
#include "stats/test_log_file.h"

namespace {

struct Outcome {
  int exitCode;
  std::string table;
  std::string messages;
};

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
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

StatsOptions WithChart(const std::string& logPath) {
  StatsOptions options;
  options.logPath = logPath;
  options.svgPath = ScratchPath("chart.svg");
  std::filesystem::remove(*options.svgPath);
  return options;
}

const std::string kTwoTurns = RecordLine({.species = 1, .age = 1}) + RecordLine({.species = 2}) +
                              std::string(kTurnEnd) + RecordLine({.species = 2}) +
                              std::string(kTurnEnd);

TEST(RunStats, WritesTheTableAndTheChartOfAGoodLog) {
  const StatsOptions options = WithChart(WriteScratchFile("log", kTwoTurns));
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.messages, "");
  EXPECT_EQ(outcome.table, std::string(CsvHeader()) +
                               "1,1,1,1,0,0,0,0,0,30.00,30.00,1.00,5.00\n"
                               "2,0,1,0,0,0,0,0,0,,30.00,,5.00\n");
  const std::string svg = ReadWholeFile(*options.svgPath);
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_NE(svg.find(", 2 turns<"), std::string::npos);
}

TEST(RunStats, AnEmptyLogGivesTheHeaderOnly) {
  const StatsOptions options = WithChart(WriteScratchFile("log", ""));
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.table, CsvHeader());
  EXPECT_NE(ReadWholeFile(*options.svgPath).find("no complete turn"), std::string::npos);
}

TEST(RunStats, ABadLineEndsTheRunWithoutChart) {
  const std::string path = WriteScratchFile("log", kTwoTurns + "druh: 1poloha 3:4\r\n");
  const StatsOptions options = WithChart(path);
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.messages, "tarvolin-stats: " + path +
                                  ":8: not a log record: expected \"poloha: \" at column 14\n");
  EXPECT_EQ(outcome.table, std::string(CsvHeader()) +
                               "1,1,1,1,0,0,0,0,0,30.00,30.00,1.00,5.00\n"
                               "2,0,1,0,0,0,0,0,0,,30.00,,5.00\n")
      << "the turns before the bad line stand";
  EXPECT_FALSE(std::filesystem::exists(*options.svgPath));
}

TEST(RunStats, AMissingLogIsReported) {
  const StatsOptions options = WithChart(ScratchPath("missing"));
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.messages,
            "tarvolin-stats: " + options.logPath + ": cannot open: No such file or directory\n");
  EXPECT_EQ(outcome.table, "");
  EXPECT_FALSE(std::filesystem::exists(*options.svgPath));
}

TEST(RunStats, AChartThatCannotBeWrittenIsReported) {
  StatsOptions options;
  options.logPath = WriteScratchFile("log", kTwoTurns);
  options.svgPath = ScratchPath("no-such-folder") + "/chart.svg";
  const Outcome outcome = RunWith(options);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.messages, "tarvolin-stats: " + *options.svgPath +
                                  ": cannot write the chart: No such file or directory\n");
}

}  // namespace
