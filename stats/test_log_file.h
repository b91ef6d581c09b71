#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Building blocks of hand-made turn logs for the tests.

inline constexpr std::string_view kTurnEnd = "\r\n-----------------NOVY TAH-----------------\r\n";

struct AntLine {
  int species = 1;
  int female = 0;
  int age = 5;
  int energy = 30;
};

// A well-formed record line with its line end; age 1 carries the newborn prefix.
std::string RecordLine(const AntLine& ant);

// A log of complete turns, each written as its records: "1" or "2" an ant of that species, "N"
// before it a newborn. {"1N2", "", "2"} is a turn with a red ant and a blue newborn, a turn
// without ants, and a turn with a blue ant.
std::string LogOfTurns(const std::vector<std::string_view>& turns);

// A path under the test scratch folder that no other test uses.
std::string ScratchPath(std::string_view name);

// Writes `content` to a fresh file under the test scratch folder and returns its path.
std::string WriteScratchFile(std::string_view name, std::string_view content);

std::string ReadWholeFile(const std::string& path);
