#include "stats/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct CommandLine {
  std::vector<std::string_view> arguments;
  std::string logPath;
  std::optional<std::string> svgPath;
  bool help;
};

TEST(Options, ReadsTheLogAndTheChartInAnyOrder) {
  const CommandLine cases[] = {
      {{}, "zazn.txt", std::nullopt, false},
      {{"run.log"}, "run.log", std::nullopt, false},
      {{"--svg", "chart.svg"}, "zazn.txt", "chart.svg", false},
      {{"--svg", "chart.svg", "run.log"}, "run.log", "chart.svg", false},
      {{"run.log", "--svg", "chart.svg"}, "run.log", "chart.svg", false},
      {{"--help"}, "zazn.txt", std::nullopt, true},
      {{"run.log", "-h"}, "run.log", std::nullopt, true},
  };
  for (const CommandLine& line : cases) {
    StatsOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(line.arguments, options, error)) << error;
    EXPECT_EQ(options.logPath, line.logPath);
    EXPECT_EQ(options.svgPath, line.svgPath);
    EXPECT_EQ(options.help, line.help);
  }
}

TEST(Options, RefusesWhatItDoesNotKnow) {
  struct Refused {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  const Refused cases[] = {
      {{"--png", "x"}, "unknown option --png"},
      {{"-"}, "unknown option -"},
      {{"run.log", "--svg"}, "option --svg needs a file name"},
      {{"a.log", "b.log"}, "only one log can be read, got a second one: b.log"},
  };
  for (const Refused& refused : cases) {
    StatsOptions options;
    std::string error;
    EXPECT_FALSE(ParseOptions(refused.arguments, options, error));
    EXPECT_EQ(error, refused.error);
  }
}

TEST(Options, UsageExplainsTheEmptyMeans) {
  EXPECT_NE(UsageText().find("empty when the species has no ants"), std::string_view::npos);
  EXPECT_NE(UsageText().find("--svg FILE"), std::string_view::npos);
}

}  // namespace
