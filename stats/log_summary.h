#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "stats/turn_stats.h"

// What a whole log comes to, from its complete turns; `_1`, `_2` in the column names below are
// the two entries of each array, species 1 and species 2.
struct LogSummary {
  std::uint64_t turns = 0;
  std::array<std::uint32_t, 2> living{};  // records in the last turn
  std::array<std::uint32_t, 2> peak{};    // the most records in one turn
  std::array<std::uint64_t, 2> births{};  // newborn records from turn 2 on
  // The last turn with a record of the species, 0 when it never had one.
  std::array<std::uint64_t, 2> lastRecordTurn{};
};

// Turns must come in order, numbered from 1 without gaps.
void AddTurn(LogSummary& summary, const TurnStats& stats);

// The seed S of a log kept in a folder named "seed-S", as the last folder of its path names it
// (S in decimal without a leading zero); empty otherwise.
std::string SeedOfLogPath(std::string_view path);

// The header line of the summary table, with its line end.
std::string_view SummaryHeader();

// Appends the summary line of one log: the run (a field made by CsvField), the seed, the counts.
void AppendSummaryRow(std::string_view runField, std::string_view seed, const LogSummary& summary,
                      std::string& out);
