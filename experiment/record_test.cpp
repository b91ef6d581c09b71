/*
 * Tests the text of a record and the comparison of two records, with Settings as the common
 * starting point that the cases change. The records are built through RecordText, so a change of
 * its layout shows both in the fields looked for and in the differences reported.
 */
#include "experiment/record.h"

#include <gtest/gtest.h>

#include <functional>

namespace driver {
namespace {

// Has --jobs 4 among its arguments, so the command line expected in the first test, which ends at
// "exp", shows that it is left out.
ExperimentSettings Settings() {
  ExperimentSettings settings;
  settings.seeds = {1, 2, 3, 4, 5};
  settings.turnLimit = 300;
  settings.out = "exp";
  settings.arguments = {"--headless", "--seeds", "1-5",    "--turns", "300",
                        "--out",      "exp",     "--jobs", "4"};
  return settings;
}

TEST(Record, HoldsWhatMadeTheExperimentAndNotTheJobs) {
  ExperimentSettings settings = Settings();
  // The quote and the newline must come out escaped, or the record would be neither valid JSON nor
  // one field to a line.
  settings.map = "m\"ap\n.txt";
  settings.variations = {{"food_per_turn", {0, 5}}};
  std::string record = RecordText(settings, "ab12", "2026-12-31T18:40:00Z");
  for (std::string_view field :
       {"  \"program\": \"tarvolin\",\n", "  \"seeds\": \"1-5\",\n", "  \"turns\": 300,\n",
        "  \"stop_when\": \"never\",\n", "  \"files\": \"all\",\n", "  \"shard\": \"0/1\",\n",
        "  \"map\": {\"path\": \"m\\\"ap\\u000a.txt\", \"sha256\": \"ab12\"},\n",
        "  \"varied\": [{\"name\": \"food_per_turn\", \"values\": [0, 5]}],\n",
        "  \"started\": \"2026-12-31T18:40:00Z\"\n",
        "\"command_line\": [\"tarvolin\", \"--headless\", \"--seeds\", \"1-5\", \"--turns\", "
        "\"300\", \"--out\", \"exp\"],\n",
        "\"max_age\": 45,"}) {
    EXPECT_NE(record.find(field), std::string::npos) << field << " in\n" << record;
  }
}

TEST(Record, TheFirstDifferenceOfAnotherExperimentIsNamed) {
  const std::string made = RecordText(Settings(), "", "2026-12-31T18:40:00Z");
  struct Case {
    const char* what;
    std::function<void(ExperimentSettings&)> change;
    std::string difference;
  };
  // In the shard case only the count changes and the index stays 0, hence 0/4.
  const Case cases[] = {
      {"the same", [](ExperimentSettings&) {}, ""},
      {"another start time and --jobs", [](ExperimentSettings& s) { s.jobs = 16; }, ""},
      {"turns", [](ExperimentSettings& s) { s.turnLimit = 600; }, "with --turns 300, not 600"},
      {"seeds", [](ExperimentSettings& s) { s.seeds = {3, 4, 5, 6, 7, 8}; },
       "with --seeds 1-5, not 3-8"},
      {"a rule", [](ExperimentSettings& s) { s.rules.max_age = 60; }, "with max_age 45, not 60"},
      {"varied",
       [](ExperimentSettings& s) {
         s.variations = {{"max_age", {40, 50}}};
       },
       "with no --vary, not --vary max_age=40,50"},
      {"a map", [](ExperimentSettings& s) { s.map = "m.txt"; },
       "with a generated map, not the map of SHA-256 ffffffffffffffff..."},
      {"stop", [](ExperimentSettings& s) { s.stopWhen = StopWhen::Decided; },
       "with no --stop-when, not --stop-when decided"},
      {"files", [](ExperimentSettings& s) { s.summaryOnly = true; },
       "with --files all, not summary"},
      {"shard", [](ExperimentSettings& s) { s.shardCount = 4; }, "with --shard 0/1, not 0/4"},
  };
  for (const Case& c : cases) {
    ExperimentSettings settings = Settings();
    c.change(settings);
    // The start time differs from the first record's in every case. The digest has 18 digits, of
    // which the message shows 16.
    std::string now = RecordText(settings, settings.map.empty() ? "" : "ffffffffffffffffff",
                                 "2027-01-01T00:00:00Z");
    EXPECT_EQ(RecordDifference(made, now), c.difference) << c.what;
  }
  // The text has no newline, so Fields finds no line in it and the program's name is missing.
  EXPECT_EQ(RecordDifference("{}", made), "a record this program did not write");
}

TEST(Record, SeedsAsRunsOfConsecutiveOnes) {
  // The 0 after 4294967295 checks that a run does not go on past the largest seed.
  EXPECT_EQ(SeedsText({1, 2, 3, 9, 4294967294, 4294967295, 0}), "1-3,9,4294967294-4294967295,0");
  EXPECT_EQ(SeedsText({}), "");
}

}  // namespace
}  // namespace driver
