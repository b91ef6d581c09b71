#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StatsOptions {
  std::vector<std::string> logPaths = {"zazn.txt"};
  std::optional<std::string> svgPath;
  // The experiment folder whose summary.csv --sweep reads instead of logs.
  std::optional<std::string> sweep;
  bool summary = false;
  std::uint64_t fromTurn = 1;
  std::optional<std::uint64_t> toTurn;
  // How many logs are read at once; 0 for one per processor.
  unsigned jobs = 0;
  bool help = false;
  bool version = false;
};

// The largest turn that --from and --to take: far beyond any log, and far from overflow.
inline constexpr std::uint64_t kLargestTurnOption = 1'000'000'000'000'000;
inline constexpr unsigned kMostJobs = 1024;

// Reads the command-line arguments after the program name. False on an unknown option, a missing
// or bad option value, an option given twice, or options that do not go together, with `error`
// saying which.
bool ParseOptions(const std::vector<std::string_view>& arguments, StatsOptions& options,
                  std::string& error);

std::string_view UsageText();
std::string_view VersionText();
