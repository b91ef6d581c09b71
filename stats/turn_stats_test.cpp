/*
 * Checks the path from the text of a log to the tallies of its turns, and the rounding of means.
 * TurnsOf writes a hand-made log to a scratch file and reads it through LogReader and TurnReader;
 * the tests then compare the turns it collected and the result that ended the reading.
 */
#include "stats/turn_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stats/test_log_file.h"

namespace {

// Collects turns until Next returns something other than kTurn, and leaves that result in `last`,
// so a caller can tell the end of the log from a fault. One `stats` serves every call, so counts
// that Next failed to reset would show up in the following turn.
std::vector<TurnStats> TurnsOf(const std::string& log, TurnRead& last) {
  LogReader reader;
  EXPECT_TRUE(reader.Open(WriteScratchFile("log", log)));
  TurnReader turnReader(reader);
  std::vector<TurnStats> turns;
  TurnStats stats;
  while ((last = turnReader.Next(stats)) == TurnRead::kTurn) turns.push_back(stats);
  return turns;
}

// Compares field by field, so a failure names the field; a field added to SpeciesTally goes
// unchecked until it is added here.
void ExpectTally(const SpeciesTally& tally, const SpeciesTally& expected) {
  EXPECT_EQ(tally.living, expected.living);
  EXPECT_EQ(tally.newborn, expected.newborn);
  EXPECT_EQ(tally.readyFemales, expected.readyFemales);
  EXPECT_EQ(tally.pregnantFemales, expected.pregnantFemales);
  EXPECT_EQ(tally.energySum, expected.energySum);
  EXPECT_EQ(tally.ageSum, expected.ageSum);
}

TEST(TurnStats, CountsEachSpeciesPerTurn) {
  // Turn 1 mixes the species to show that their order does not matter. Its `female` values cover
  // the cases: 0 counts as neither, 1 as ready, and 2, 3 and 251 as pregnant. Species 1 then adds
  // up to energy 30 + 30 + 11 = 71 and age 5 + 1 + 20 = 26. The second turn end follows the first
  // directly, which makes turn 2 empty, and the last two records have no turn end after them.
  const std::string log =
      RecordLine({.species = 1, .female = 0, .age = 5, .energy = 30}) +
      RecordLine({.species = 2, .female = 2, .age = 7, .energy = 40}) +
      RecordLine({.species = 1, .female = 1, .age = 1, .energy = 30}) +
      RecordLine({.species = 1, .female = 3, .age = 20, .energy = 11}) +
      RecordLine({.species = 2, .female = 251, .age = 255, .energy = 254}) + std::string(kTurnEnd) +
      std::string(kTurnEnd) + RecordLine({.species = 2, .female = 1, .age = 1, .energy = 30}) +
      std::string(kTurnEnd) + RecordLine({.species = 1}) + RecordLine({.species = 2});
  TurnRead last = TurnRead::kTurn;
  const std::vector<TurnStats> turns = TurnsOf(log, last);
  EXPECT_EQ(last, TurnRead::kEnd);
  ASSERT_EQ(turns.size(), 3U) << "the unfinished fourth turn is left out";

  EXPECT_EQ(turns[0].turn, 1U);
  ExpectTally(turns[0].species[0], {.living = 3,
                                    .newborn = 1,
                                    .readyFemales = 1,
                                    .pregnantFemales = 1,
                                    .energySum = 71,
                                    .ageSum = 26});
  ExpectTally(turns[0].species[1], {.living = 2,
                                    .newborn = 0,
                                    .readyFemales = 0,
                                    .pregnantFemales = 2,
                                    .energySum = 294,
                                    .ageSum = 262});
  EXPECT_EQ(turns[1].turn, 2U);
  // All zeros although turn 1 had ants of both species: nothing is carried over.
  ExpectTally(turns[1].species[0], {});
  ExpectTally(turns[1].species[1], {});
  EXPECT_EQ(turns[2].turn, 3U);
  ExpectTally(turns[2].species[0], {});
  ExpectTally(turns[2].species[1], {.living = 1,
                                    .newborn = 1,
                                    .readyFemales = 1,
                                    .pregnantFemales = 0,
                                    .energySum = 30,
                                    .ageSum = 1});
}

TEST(TurnStats, PassesOnTheTurnsBeforeAFault) {
  TurnRead last = TurnRead::kTurn;
  // The fault comes after a sound record of turn 2, so that turn is dropped with its record, while
  // turn 1, already complete, is still delivered.
  const std::vector<TurnStats> turns =
      TurnsOf(RecordLine({}) + std::string(kTurnEnd) + RecordLine({}) + "druh: 9\r\n", last);
  EXPECT_EQ(last, TurnRead::kFault);
  ASSERT_EQ(turns.size(), 1U);
  EXPECT_EQ(turns[0].species[0].living, 1U);
}

TEST(TurnStats, MeanIsRoundedHalfUpInHundredths) {
  struct Mean {
    std::uint64_t sum;
    std::uint32_t count;
    std::uint64_t hundredths;
  };
  // 1 over 8 is 12.5 hundredths, the exact half that must go up to 13; 10 over 3 is 333.3 and goes
  // down, 20 over 3 is 666.7 and goes up.
  const Mean cases[] = {{10, 3, 333}, {20, 3, 667}, {1, 8, 13}, {5, 2, 250}, {255, 1, 25500}};
  for (const Mean& mean : cases) {
    EXPECT_EQ(MeanInHundredths(mean.sum, mean.count), mean.hundredths)
        << mean.sum << " / " << mean.count;
  }
}

}  // namespace
