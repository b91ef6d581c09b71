/*
 * Joins the folders of an experiment's shards into one folder with a single record and summary.
 * ReadShard loads each folder and checks that its runs are complete, Mismatch checks that the
 * shards belong together and cover the whole, and JoinShards merges the rows and writes the
 * result. Rows travel in maps keyed by the varied values and then the seed, which gives the merged
 * summary its order. Nothing is written until every check has passed; a failed check ends in
 * Refuse.
 */
#include "experiment/join.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "console/run_time_error.h"
#include "console/shown_name.h"
#include "console/text_file.h"
#include "experiment/record.h"
#include "experiment/summary_row.h"

namespace driver {
namespace {

namespace fs = std::filesystem;

// The record is kept as text beside its parsed facts, because comparing shards and writing the
// joined record both work on the text. A row's key holds numbers, so seed 9 sorts before seed 10.
struct Shard {
  std::string folder;
  std::string record;
  RecordFacts facts;
  std::string header;
  // The rows in the order of the whole experiment's summary: by the varied values, then the seed.
  std::map<std::vector<uint32_t>, std::string> rows;
};

// The file's bytes, or nullopt when there is no such regular file.
std::optional<std::string> ReadFile(const fs::path& path) {
  struct stat status {};
  // A folder or a pipe under this name counts as no file, and is turned away before it is opened.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  console::TextFile file;
  console::FileNumbers numbers;
  std::string bytes;
  if (!console::OpenForReading(file, path.string(), numbers)) return std::nullopt;
  // An empty chunk ends the loop.
  for (std::string_view chunk; !(chunk = console::ReadChunk(file)).empty();) bytes += chunk;
  console::CloseFile(file);
  return bytes;
}

// One more than the commas: "a,b,c" has 3 columns, and an empty header counts as 1.
std::size_t CountColumns(std::string_view header) {
  return static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
}

// The shard's record, summary and rows; empty when it could be read, otherwise why not.
std::string ReadShard(Shard& shard) {
  std::string shown = console::ShownName(shard.folder);
  std::optional<std::string> record = ReadFile(fs::path(shard.folder) / kRecordName);
  std::optional<RecordFacts> facts;
  if (record) facts = ReadRecordFacts(*record);
  if (!facts) return shown + " holds no record of an experiment (" + kRecordName + ")";
  shard.record = *record;
  shard.facts = *facts;
  std::optional<std::string> summary = ReadFile(fs::path(shard.folder) / "summary.csv");
  if (!summary) return shown + " holds no summary.csv: resume its experiment first";
  shard.header = summary->substr(0, summary->find('\n'));
  // The columns a summary has beyond the plain header are the varied values: two varied rules make
  // it 2, and without any it is 0.
  std::size_t pointColumns = CountColumns(shard.header) - CountColumns(kSummaryHeader);
  ReadSummaryRows(*summary, pointColumns,
                  [&](const std::vector<uint16_t>& values, const SummaryRow& row) {
                    std::vector<uint32_t> key(values.begin(), values.end());
                    key.push_back(row.seed);
                    std::string text;
                    for (uint16_t value : values) text += std::to_string(value) + ",";
                    // A second row with the same key replaces the first, so the size of the map
                    // counts distinct runs.
                    shard.rows[key] = text + FormatSummaryRow(row);
                  });
  std::size_t seeds = 0;
  // Counts the seeds that fall to this shard by their place in the list, not by their value: of 10
  // seeds, shard 1 of 3 has places 1, 4 and 7. With 6 points it must then hold 18 rows.
  for (std::size_t place = 0; place < facts->seeds.size(); ++place) {
    seeds += place % facts->shardCount == facts->shardIndex;
  }
  if (shard.rows.size() != seeds * facts->points) {
    return shown + " holds " + std::to_string(shard.rows.size()) + " of its " +
           std::to_string(seeds * facts->points) + " runs: resume its experiment first";
  }
  return {};
}

std::string ShardName(const RecordFacts& facts) {
  return std::to_string(facts.shardIndex) + "/" + std::to_string(facts.shardCount);
}

// Why the shards do not make one experiment, or empty when they do.
std::string Mismatch(const std::vector<Shard>& shards) {
  const Shard& first = shards.front();
  std::map<uint32_t, const Shard*> byIndex;
  for (const Shard& shard : shards) {
    std::string shown = console::ShownName(shard.folder);
    // Comparing each shard with the first is enough to tie them all to one experiment.
    std::string difference = RecordDifference(first.record, shard.record, false);
    if (!difference.empty()) {
      return shown + " is another experiment than " + console::ShownName(first.folder) + ": " +
             difference;
    }
    if (shard.facts.shardCount != first.facts.shardCount) {
      return shown + " is shard " + ShardName(shard.facts) + ", of another number of shards than " +
             ShardName(first.facts);
    }
    // When the index is taken, emplace leaves the earlier entry alone, so place still leads to the
    // other folder for the message.
    auto [place, added] = byIndex.emplace(shard.facts.shardIndex, &shard);
    if (!added) {
      return shown + " and " + console::ShownName(place->second->folder) + " are both shard " +
             ShardName(shard.facts);
    }
  }
  // With 3 shards, indexes 0, 1 and 2 must all be there; folders 0 and 2 alone are refused as
  // missing 1/3.
  for (uint32_t index = 0; index < first.facts.shardCount; ++index) {
    if (byIndex.count(index) == 0) {
      return "shard " + std::to_string(index) + "/" + std::to_string(first.facts.shardCount) +
             " is missing";
    }
  }
  // No run may come from two shards, since the merge would keep only one of its rows. The seed is
  // the last part of the key, hence back() in the message.
  std::map<std::vector<uint32_t>, const Shard*> runs;
  for (const Shard& shard : shards) {
    for (const auto& [key, row] : shard.rows) {
      auto [place, added] = runs.emplace(key, &shard);
      if (!added) {
        return "seed " + std::to_string(key.back()) + " is in both " +
               console::ShownName(place->second->folder) + " and " +
               console::ShownName(shard.folder);
      }
    }
  }
  return {};
}

void WriteWhole(const fs::path& path, const std::string& text) {
  console::TextFile file;
  console::FileNumbers numbers;
  console::CreateReplacement(file, path.string(), numbers);
  console::WriteText(file, text);
  console::CloseFile(file);
}

// Returns the exit code, so that a caller can report and leave in one statement.
int Refuse(const std::string& problem) {
  std::fprintf(stderr, "tarvolin: --join: %s\n", problem.c_str());
  return console::kUsageExitCode;
}

}  // namespace

// Needs at least one folder, as Mismatch starts from the first shard. The folders may come in any
// order.
int JoinShards(const std::string& out, const std::vector<std::string>& folders) {
  std::vector<Shard> shards(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i) {
    shards[i].folder = folders[i];
    if (std::string problem = ReadShard(shards[i]); !problem.empty()) return Refuse(problem);
    std::error_code error;
    // Writing into a shard's folder would replace its own record and summary. The comparison is of
    // the folders themselves, so another spelling or a link is noticed too; an output folder that
    // does not exist yet compares as different.
    if (fs::equivalent(out, folders[i], error)) {
      return Refuse(console::ShownName(out) + " is one of the shards");
    }
  }
  if (std::string problem = Mismatch(shards); !problem.empty()) return Refuse(problem);
  // Seeds 1 and 3 from one shard and 2 and 4 from another come out as 1, 2, 3, 4 within each
  // point.
  std::map<std::vector<uint32_t>, std::string> rows;
  for (const Shard& shard : shards) rows.insert(shard.rows.begin(), shard.rows.end());
  std::string summary = shards.front().header + "\n";
  for (const auto& [key, row] : rows) summary += row + "\n";
  std::error_code error;
  // A folder that is already there is no error.
  fs::create_directories(out, error);
  if (error) console::RunTimeError(console::kAccessDenied, out, error.value());
  // The record of the shard that comes first, so that a join made again is the same.
  const Shard& first = *std::min_element(shards.begin(), shards.end(), [](auto& a, auto& b) {
    // Mismatch has ruled out equal indexes, so the smallest is unique.
    return a.facts.shardIndex < b.facts.shardIndex;
  });
  WriteWhole(fs::path(out) / kRecordName, WithoutShard(first.record));
  WriteWhole(fs::path(out) / "summary.csv", summary);
  return 0;
}

}  // namespace driver
