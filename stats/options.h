#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StatsOptions {
  std::string logPath = "zazn.txt";
  std::optional<std::string> svgPath;
  bool help = false;
};

// Reads the command-line arguments after the program name. False on an unknown option, a
// missing option value or a second log name, with `error` saying which.
bool ParseOptions(const std::vector<std::string_view>& arguments, StatsOptions& options,
                  std::string& error);

std::string_view UsageText();
