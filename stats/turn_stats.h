#pragma once

#include <array>
#include <cstdint>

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

enum class TurnRead { kTurn, kEnd, kFault };

// The complete turns of a log, in order, numbered from 1.
class TurnReader {
 public:
  explicit TurnReader(LogReader& reader) : reader_(reader) {}
  // kTurn with the next complete turn in `stats`; kEnd after the last one; kFault at a fault,
  // which the log reader's Error() describes.
  TurnRead Next(TurnStats& stats);

 private:
  LogReader& reader_;
  std::uint64_t turnsRead_ = 0;
};
