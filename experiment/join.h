// The shards of one experiment joined into the whole: OUT/summary.csv as the unsharded experiment
// writes it, and the record without a shard.
#pragma once

#include <string>
#include <vector>

namespace driver {

// Joins the shards' folders into `out` and returns the exit code. Every shard's record must be
// the same experiment but for the shard, every shard K of N must be there once and be finished,
// and no run may be in two shards; anything else is refused with exit code 2 and a line naming
// the shard and the problem, before anything is written. Joined again, the same OUT.
int JoinShards(const std::string& out, const std::vector<std::string>& shards);

}  // namespace driver
