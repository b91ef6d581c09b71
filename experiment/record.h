// The record of how an experiment was made, DIR/experiment.json: the program and its version, the
// command line, the seeds, the turns, the early stop, the files kept, the shard, the map, every
// rule in effect, the varied rules and their values, and when it started. It is written before
// the first run, and a later start in the same folder must be the same experiment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "experiment/experiment.h"

namespace driver {

inline constexpr char kRecordName[] = "experiment.json";

// The record as JSON, one field to a line. `mapDigest` is the SHA-256 of the map file (empty for
// generated maps); `started` the time in UTC, ISO 8601.
std::string RecordText(const ExperimentSettings& settings, std::string_view mapDigest,
                       std::string_view started);

// Empty when `stored` records the same experiment as `current`; otherwise what differs first,
// as "with --turns 300, not 600". With `shardToo` false the shards may differ.
std::string RecordDifference(std::string_view stored, std::string_view current,
                             bool shardToo = true);

// What the joining of shards needs of a record: the seeds, the shard, and how many points.
struct RecordFacts {
  std::vector<uint32_t> seeds;
  uint32_t shardIndex = 0;
  uint32_t shardCount = 1;
  std::size_t points = 1;
};
std::optional<RecordFacts> ReadRecordFacts(std::string_view record);

// The record with its shard taken out, for an experiment joined from its shards.
std::string WithoutShard(std::string_view record);

// "1-5,9": the seeds as runs of consecutive ones, in their order.
std::string SeedsText(const std::vector<uint32_t>& seeds);

// Now, in UTC: "2026-12-31T18:40:00Z".
std::string UtcNow();

}  // namespace driver
