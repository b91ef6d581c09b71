/*
 * Turns the log reader's stream of records into per-species sums, one turn per Next call; a turn
 * counts only once its end is read.
 */
#include "stats/turn_stats.h"

void CountRecord(TurnStats& stats, const LogRecord& record) {
  SpeciesTally& tally = stats.species[record.species - 1U];
  ++tally.living;
  if (record.newborn) ++tally.newborn;
  if (record.female == 1) ++tally.readyFemales;
  if (record.female >= 2) ++tally.pregnantFemales;
  tally.energySum += record.energy;
  tally.ageSum += record.age;
}

std::uint64_t MeanInHundredths(std::uint64_t sum, std::uint32_t count) {
  // Doubling both sides adds half a count before the division truncates: 20 over 3 gives 4003 / 6
  // = 667.
  return (sum * 200 + count) / (std::uint64_t{2} * count);
}

TurnRead TurnReader::Next(TurnStats& stats) {
  stats = TurnStats{.turn = turnsRead_ + 1, .species = {}};
  LogRecord record;
  for (;;) {
    switch (reader_.Next(record)) {
      case LogEvent::kRecord:
        CountRecord(stats, record);
        break;
      case LogEvent::kTurnEnd:
        ++turnsRead_;
        return TurnRead::kTurn;
      case LogEvent::kEnd:
        return TurnRead::kEnd;
      case LogEvent::kFault:
        return TurnRead::kFault;
    }
  }
}
