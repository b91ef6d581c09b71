#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "stats/log_reader.h"
#include "stats/log_record.h"

// What one species' records of one turn add up to.
struct SpeciesTally {
  std::uint32_t living = 0;
  std::uint32_t newborn = 0;
  std::uint32_t readyFemales = 0;
  std::uint32_t pregnantFemales = 0;
  std::uint64_t energySum = 0;
  std::uint64_t ageSum = 0;
};

struct TurnStats {
  std::uint64_t turn = 0;               // 1 for the first turn of the log
  std::array<SpeciesTally, 2> species;  // species 1, then species 2
};

void CountRecord(TurnStats& stats, const LogRecord& record);

// The mean of `sum` over `count`, which is not 0, in hundredths rounded half up.
std::uint64_t MeanInHundredths(std::uint64_t sum, std::uint32_t count);

// Reads the whole log and calls `onTurn` for every complete turn, in order. Returns false on a
// fault, which `reader.Error()` describes; the turns before the fault have been passed on.
bool ForEachTurn(LogReader& reader, const std::function<void(const TurnStats&)>& onTurn);
