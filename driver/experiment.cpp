/*
 * Runs one simulation for each seed of this shard that has no row yet, on several threads, and
 * gathers a CSV row from each. Workers take seeds through a shared atomic counter; a run's files
 * are made in a partial folder that is renamed when whole, and only then does its row go to the
 * journal. When the workers have joined, the rows of this and earlier starts become the summary
 * and the journal is removed. That order lets a stopped or crashed experiment be started again
 * without repeating its recorded runs.
 */
#include "driver/experiment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "console/folder_lock.h"
#include "console/run_time_error.h"
#include "console/screen.h"
#include "console/stop_request.h"
#include "console/text_file.h"
#include "driver/experiment_report.h"
#include "driver/run_summary.h"
#include "simulation/listing.h"
#include "simulation/simulation.h"
#include "world/map.h"

namespace driver {
namespace {

namespace fs = std::filesystem;

constexpr char kSummaryName[] = "summary.csv";
// A row per finished run, in the order they finished, written as each one finishes, so that a
// run finished before a crash is not run again. Gone once summary.csv holds its rows.
constexpr char kJournalName[] = "summary.journal";

// stat follows links, so a link to a regular file counts; a missing path gives false.
bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The nearest folder on the way to `path` that exists, where the missing ones would be made.
fs::path NearestExisting(fs::path path) {
  // With only "a" there, "a/b/c" gives "a". A relative path of which nothing exists runs out of
  // parents and gives ".".
  std::error_code error;
  while (!path.empty() && !fs::exists(path, error)) {
    fs::path parent = path.parent_path();
    if (parent == path) break;
    path = parent;
  }
  return path.empty() ? fs::path(".") : path;
}

// A missing file reads as empty, which ReadFinishedRuns relies on at a first start; a file that
// exists but cannot be read is the fatal stop.
std::string ReadWhole(const std::string& path) {
  console::TextFile file;
  console::FileNumbers numbers;
  std::string bytes;
  if (!console::OpenForReading(file, path, numbers)) return bytes;
  for (std::string_view chunk; !(chunk = console::ReadChunk(file)).empty();) bytes += chunk;
  console::CloseFile(file);
  return bytes;
}

// `replacing` keeps the old file whole until the new one is finished. Files inside a partial
// folder do without it, since the folder's rename is what puts them in place.
void WriteWhole(const std::string& path, const std::string& bytes, bool replacing) {
  console::TextFile file;
  console::FileNumbers numbers;
  if (replacing) {
    console::CreateReplacement(file, path, numbers);
  } else {
    console::CreateForWriting(file, path, numbers);
  }
  console::WriteText(file, bytes);
  console::CloseFile(file);
}

// Shared by the worker threads. The settings and the map are set before the threads start and only
// read by them.
struct Experiment {
  Experiment(const CommandLine& commandLine) : line(commandLine), out(commandLine.out) {}

  const CommandLine& line;
  fs::path out;
  std::optional<std::string> mapBytes;
  std::optional<world::MapCells> mapCells;
  // A place in the list of seeds still to run, not a seed.
  std::atomic<std::size_t> next{0};
  std::mutex finishing;                  // guards what follows
  std::map<uint32_t, std::string> rows;  // by seed, the columns after the seed
  console::TextFile journal;
  std::size_t runsDone = 0;
  uint64_t antTurns = 0;
};

// Seed 7 gives "seed-7", or ".seed-7.partial" while it runs. Both lie in the same folder, so the
// rename needs no copying.
fs::path RunFolder(const Experiment& experiment, uint32_t seed, bool partial) {
  std::string name = "seed-" + std::to_string(seed);
  return experiment.out / (partial ? "." + name + ".partial" : name);
}

// A folder that is already there is no error.
void MakeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) console::RunTimeError(console::kAccessDenied, folder.string(), error.value());
}

void RemoveFolder(const fs::path& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
}

// One run, as a single headless run with its seed makes it in an empty folder; nullopt when a
// stop was asked for before it ended, and then nothing of it is left.
std::optional<RunSummary> RunOne(Experiment& experiment, uint32_t seed) {
  const CommandLine& line = experiment.line;
  fs::path partial = RunFolder(experiment, seed, true);
  RunFiles files{"", ""};
  if (!line.summaryOnly) {
    // A crash may have left a partial folder for this seed; its files must not mix with the new
    // ones.
    RemoveFolder(partial);
    MakeFolder(partial);
    files = {(partial / "mapa.txt").string(), (partial / "zazn.txt").string()};
    if (experiment.mapBytes) WriteWhole(files.map, *experiment.mapBytes, false);
  }
  Simulation simulation({seed, line.turnLimit, files, line.stopWhen, line.rules});
  if (experiment.mapCells) {
    simulation.StartFrom(*experiment.mapCells);
  } else {
    simulation.Start();
  }
  RunSummary summary;
  while (!simulation.Finished()) {
    // Asked between turns, so a turn is never broken off halfway.
    if (console::StopRequested() != 0) {
      simulation.CloseLog();
      if (!line.summaryOnly) RemoveFolder(partial);
      return std::nullopt;
    }
    simulation.RunTurn();
    summary.AddTurn(simulation.LastTurn());
  }
  simulation.CloseLog();
  if (!line.summaryOnly) {
    WriteWhole((partial / "survivors.txt").string(), ListingText(simulation.World().population),
               false);
    fs::path folder = RunFolder(experiment, seed, false);
    // A crash between the rename and Record leaves a finished folder without a row, so the seed
    // runs again. The old folder has to go first, because a rename onto a folder with files in it
    // fails.
    RemoveFolder(folder);
    std::error_code error;
    fs::rename(partial, folder, error);
    if (error) console::RunTimeError(console::kAccessDenied, folder.string(), error.value());
  }
  return summary;
}

// Called after RunOne has renamed the folder, so a row in the journal means that the run's files
// are in place. The lock keeps rows from different threads whole.
void Record(Experiment& experiment, uint32_t seed, const RunSummary& summary) {
  std::lock_guard<std::mutex> lock(experiment.finishing);
  std::string columns = summary.CsvColumns();
  // Ends in a bare LF, as ReadRows expects; with EndLine the CR would become part of the last
  // column.
  console::WriteText(experiment.journal, std::to_string(seed) + "," + columns + "\n");
  console::FlushFile(experiment.journal);
  experiment.rows[seed] = columns;
  ++experiment.runsDone;
  experiment.antTurns += summary.AntTurns();
}

void Work(Experiment& experiment, const std::vector<uint32_t>& seeds, Progress& progress) {
  for (;;) {
    // Each worker gets a different place. With 3 seeds and 2 workers, places 0 to 2 are run, and 3
    // and 4 send the workers home.
    std::size_t index = experiment.next++;
    if (index >= seeds.size() || console::StopRequested() != 0) return;
    std::optional<RunSummary> summary = RunOne(experiment, seeds[index]);
    if (!summary) return;
    Record(experiment, seeds[index], *summary);
    progress.RunDone();
  }
}

// The rows of a summary or journal: the seed, a comma, the other columns.
void ReadRows(Experiment& experiment, const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a row cut short by a crash: run again
    std::string row = text.substr(start, end - start);
    std::size_t comma = row.find(',');
    // Lines that do not begin with a digit are passed over. A comma was found, so the row is not
    // empty and front() is valid.
    if (comma != std::string::npos && row.front() >= '0' && row.front() <= '9') {
      // "12,5,6" is stored as "5,6" under 12. A seed that comes again replaces the earlier row.
      experiment.rows[static_cast<uint32_t>(std::stoul(row.substr(0, comma)))] =
          row.substr(comma + 1);
    }
    start = end + 1;
  }
}

// The rows of the runs that an earlier start of the same experiment finished.
void ReadFinishedRuns(Experiment& experiment) {
  ReadRows(experiment, ReadWhole((experiment.out / kSummaryName).string()));
  ReadRows(experiment, ReadWhole((experiment.out / kJournalName).string()));
}

// The journal goes only after the summary has its name. A crash between the two leaves the rows in
// both files, and reading them again gives one row per seed.
void WriteSummary(const Experiment& experiment) {
  std::string text = std::string(kSummaryHeader) + "\n";
  for (const auto& [seed, columns] : experiment.rows) {
    text += std::to_string(seed) + "," + columns + "\n";
  }
  WriteWhole((experiment.out / kSummaryName).string(), text, true);
  std::error_code error;
  fs::remove(experiment.out / kJournalName, error);
}

unsigned JobsOf(const CommandLine& line) {
  if (line.jobs != 0) return line.jobs;
  // hardware_concurrency gives 0 when the count is not known.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::string ExperimentProblem(const CommandLine& line) {
  std::error_code error;
  fs::path out(line.out);
  if (fs::exists(out, error) && !fs::is_directory(out, error)) {
    return "tarvolin: --out " + line.out + " is not a folder";
  }
  fs::path existing = NearestExisting(out);
  // Making entries in a folder takes both write and search permission. The nearest existing path
  // can also be a plain file, when `out` leads through one.
  if (!fs::is_directory(existing, error) || ::access(existing.c_str(), W_OK | X_OK) != 0) {
    return "tarvolin: --out " + line.out + " cannot be written (" + existing.string() + ")";
  }
  if (!line.map.empty() && !IsRegularFile(line.map)) {
    return "tarvolin: --map " + line.map + " is missing or not a regular file";
  }
  return {};
}

// Deals the seeds out in turn: with seeds 10 to 14 and 2 shards, shard 1 gets places 1 and 3,
// seeds 11 and 13. `seeds` must be set and `shardCount` not 0.
std::vector<uint32_t> ShardSeeds(const CommandLine& line) {
  std::vector<uint32_t> seeds;
  for (std::size_t place = 0; place < line.seeds->size(); ++place) {
    if (place % line.shardCount == line.shardIndex) seeds.push_back((*line.seeds)[place]);
  }
  return seeds;
}

int RunExperiment(const CommandLine& line) {
  if (std::string problem = ExperimentProblem(line); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kUsageExitCode;
  }
  console::SelectBackEnd(console::BackEnd::Headless);
  console::CatchStopRequests();
  auto started = std::chrono::steady_clock::now();
  Experiment experiment(line);
  if (!line.map.empty()) {
    experiment.mapBytes = ReadWhole(line.map);
    experiment.mapCells = world::ParseMap(*experiment.mapBytes);
  }
  MakeFolder(experiment.out);
  // Taken once the folder exists and before its rows are read, so that two starts do not run the
  // same seeds.
  console::FolderLock lock = console::FolderLock::Take(experiment.out.string());
  if (lock.outcome() == console::FolderLock::Outcome::HeldElsewhere) {
    std::fprintf(stderr, "tarvolin: another experiment is going on in %s\n", line.out.c_str());
    return kFolderInUseExitCode;
  }
  ReadFinishedRuns(experiment);
  std::vector<uint32_t> seeds;
  // Finished seeds are dropped after the split into shards, so a seed stays in its shard from one
  // start to the next.
  for (uint32_t seed : ShardSeeds(line)) {
    if (experiment.rows.count(seed) == 0) seeds.push_back(seed);
  }
  console::FileNumbers numbers;
  console::OpenForAppending(experiment.journal, (experiment.out / kJournalName).string(), numbers);
  Progress progress(seeds.size());
  std::vector<std::thread> workers;
  // No more workers than seeds, but at least one: 8 jobs for 3 seeds make 3 threads, and for no
  // seeds a single one that returns at once.
  auto jobs = static_cast<unsigned>(
      std::min<std::size_t>(JobsOf(line), std::max<std::size_t>(seeds.size(), 1)));
  for (unsigned job = 0; job < jobs; ++job) {
    workers.emplace_back([&] { Work(experiment, seeds, progress); });
  }
  // The workers use this function's locals by reference, so they must end before it goes on;
  // afterwards the rows can be read without the lock.
  for (std::thread& worker : workers) worker.join();
  progress.Finish();
  console::CloseFile(experiment.journal);
  WriteSummary(experiment);
  // Comes after the summary, so the runs finished before the stop are kept.
  if (int signal = console::StopRequested(); signal != 0) console::EndBySignal(signal);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The rows include those of earlier starts, while the ant turns and the seconds are of this
  // start alone.
  std::string report = ExperimentReport(experiment.rows, experiment.antTurns, seconds);
  std::fputs(report.c_str(), stderr);
  return 0;
}

}  // namespace driver
