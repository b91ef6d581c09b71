#include "experiment/experiment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "ants/rules.h"
#include "console/folder_lock.h"
#include "console/run_time_error.h"
#include "console/screen.h"
#include "console/shown_name.h"
#include "console/stop_request.h"
#include "console/text_file.h"
#include "experiment/experiment_report.h"
#include "experiment/record.h"
#include "experiment/run_summary.h"
#include "experiment/seed_list.h"
#include "experiment/sha256.h"
#include "experiment/summary_row.h"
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

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Why the folder `out` cannot be made or written, or empty when it can: the nearest folder on
// the way to it that exists is to be writable, and nothing else may stand in the way, not even a
// symbolic link that leads nowhere.
std::string OutProblem(const std::string& out) {
  std::string shown = "tarvolin: --out " + console::ShownName(out);
  fs::path path(out);
  struct stat status {};
  while (::stat(path.c_str(), &status) != 0) {
    int osError = errno;
    struct stat link {};
    if (osError == ENOENT && ::lstat(path.c_str(), &link) == 0) {
      return shown + " cannot be made (" + console::ShownName(path.string()) +
             " is a symbolic link that leads nowhere)";
    }
    if (osError != ENOENT) return shown + " cannot be made (" + std::strerror(osError) + ")";
    fs::path parent = path.parent_path();
    path = parent.empty() ? fs::path(".") : parent;
  }
  if (!S_ISDIR(status.st_mode)) {
    if (path == fs::path(out)) return shown + " is not a folder";
    return shown + " cannot be made (" + console::ShownName(path.string()) + " is not a folder)";
  }
  if (::access(path.c_str(), W_OK | X_OK) != 0) {
    return shown + " cannot be written (" + console::ShownName(path.string()) + ")";
  }
  return {};
}

std::string ReadWhole(const std::string& path) {
  console::TextFile file;
  console::FileNumbers numbers;
  std::string bytes;
  if (!console::OpenForReading(file, path, numbers)) return bytes;
  for (std::string_view chunk; !(chunk = console::ReadChunk(file)).empty();) bytes += chunk;
  console::CloseFile(file);
  return bytes;
}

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

// The map's cells, from no more of the file than the map takes, whatever the file's size.
world::MapCells ReadMapCells(const std::string& path) {
  console::TextFile file;
  console::FileNumbers numbers;
  world::MapReader reader;
  if (console::OpenForReading(file, path, numbers)) {
    for (std::string_view chunk;
         !reader.Complete() && !(chunk = console::ReadChunk(file)).empty();) {
      reader.Read(chunk);
    }
    console::CloseFile(file);
  } else {
    console::RunTimeError(console::kNoSuchFile, path, ENOENT);
  }
  return reader.Cells();
}

// A copy of the file, a chunk at a time.
void CopyFile(const std::string& from, const std::string& to) {
  console::TextFile source;
  console::TextFile target;
  console::FileNumbers numbers;
  if (!console::OpenForReading(source, from, numbers)) {
    console::RunTimeError(console::kNoSuchFile, from, ENOENT);
  }
  console::CreateForWriting(target, to, numbers);
  for (std::string_view chunk; !(chunk = console::ReadChunk(source)).empty();) {
    console::FlushText(target, chunk);
  }
  console::CloseFile(source);
  console::CloseFile(target);
}

// The points of an experiment: every combination of the varied values, the first rule's values
// changing slowest, numbered from 0; one point, of no values, when nothing is varied.
std::size_t PointCount(const ExperimentSettings& line) {
  std::size_t count = 1;
  for (const RuleVariation& varied : line.variations) count *= varied.values.size();
  return count;
}

std::vector<uint16_t> PointValues(const ExperimentSettings& line, std::size_t point) {
  std::vector<uint16_t> values(line.variations.size());
  for (std::size_t rule = values.size(); rule-- > 0;) {
    const std::vector<uint16_t>& choices = line.variations[rule].values;
    values[rule] = choices[point % choices.size()];
    point /= choices.size();
  }
  return values;
}

// The point of these values, or nullopt when one of them is not among its rule's.
std::optional<std::size_t> PointOf(const ExperimentSettings& line,
                                   const std::vector<uint16_t>& values) {
  std::size_t point = 0;
  for (std::size_t rule = 0; rule < values.size(); ++rule) {
    const std::vector<uint16_t>& choices = line.variations[rule].values;
    auto found = std::lower_bound(choices.begin(), choices.end(), values[rule]);
    if (found == choices.end() || *found != values[rule]) return std::nullopt;
    point = point * choices.size() + static_cast<std::size_t>(found - choices.begin());
  }
  return point;
}

// "food_per_turn=4/max_age=60": the folder of a point, which sorts and reads well in a shell.
fs::path PointFolder(const ExperimentSettings& line, std::size_t point) {
  fs::path folder;
  std::vector<uint16_t> values = PointValues(line, point);
  for (std::size_t rule = 0; rule < values.size(); ++rule) {
    folder /= line.variations[rule].name + "=" + std::to_string(values[rule]);
  }
  return folder;
}

// The point's values as the columns before the seed.
std::string PointColumns(const ExperimentSettings& line, std::size_t point) {
  std::string columns;
  for (uint16_t value : PointValues(line, point)) columns += std::to_string(value) + ",";
  return columns;
}

ants::Rules RulesAt(const ExperimentSettings& line, std::size_t point) {
  ants::Rules rules = line.rules;
  std::vector<uint16_t> values = PointValues(line, point);
  for (std::size_t rule = 0; rule < values.size(); ++rule) {
    rules.*ants::FindRule(line.variations[rule].name)->value = values[rule];
  }
  return rules;
}

// A run: a point and a seed, in the order summary.csv lists them.
struct RunKey {
  uint32_t point;
  uint32_t seed;

  uint64_t Ordered() const { return uint64_t{point} << 32 | seed; }
};

struct Experiment {
  explicit Experiment(const ExperimentSettings& settings) : line(settings), out(settings.out) {}

  const ExperimentSettings& line;
  fs::path out;
  std::optional<world::MapCells> mapCells;
  std::atomic<std::size_t> next{0};
  std::mutex finishing;                 // guards what follows
  std::map<uint64_t, SummaryRow> rows;  // by RunKey::Ordered()
  console::TextFile journal;
  std::size_t runsDone = 0;
  uint64_t antTurns = 0;
};

fs::path RunFolder(const Experiment& experiment, RunKey run, bool partial) {
  std::string name = "seed-" + std::to_string(run.seed);
  return experiment.out / PointFolder(experiment.line, run.point) /
         (partial ? "." + name + ".partial" : name);
}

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
std::optional<RunSummary> RunOne(Experiment& experiment, RunKey run) {
  const ExperimentSettings& line = experiment.line;
  fs::path partial = RunFolder(experiment, run, true);
  RunFiles files{"", ""};
  if (!line.summaryOnly) {
    RemoveFolder(partial);
    MakeFolder(partial);
    files = {(partial / "mapa.txt").string(), (partial / "zazn.txt").string()};
    if (experiment.mapCells) CopyFile(line.map, files.map);
  }
  Simulation simulation({run.seed, line.turnLimit, files, line.stopWhen, RulesAt(line, run.point)});
  if (experiment.mapCells) {
    simulation.StartFrom(*experiment.mapCells);
  } else {
    simulation.Start();
  }
  RunSummary summary;
  while (!simulation.Finished()) {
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
    fs::path folder = RunFolder(experiment, run, false);
    RemoveFolder(folder);
    std::error_code error;
    fs::rename(partial, folder, error);
    if (error) console::RunTimeError(console::kAccessDenied, folder.string(), error.value());
  }
  return summary;
}

void Record(Experiment& experiment, RunKey run, const RunSummary& summary) {
  std::lock_guard<std::mutex> lock(experiment.finishing);
  SummaryRow row = summary.Row(run.seed);
  console::WriteText(experiment.journal,
                     PointColumns(experiment.line, run.point) + FormatSummaryRow(row) + "\n");
  console::FlushFile(experiment.journal);
  experiment.rows[run.Ordered()] = row;
  ++experiment.runsDone;
  experiment.antTurns += summary.AntTurns();
}

void Work(Experiment& experiment, const std::vector<RunKey>& runs, Progress& progress) {
  for (;;) {
    std::size_t index = experiment.next++;
    if (index >= runs.size() || console::StopRequested() != 0) return;
    std::optional<RunSummary> summary = RunOne(experiment, runs[index]);
    if (!summary) return;
    Record(experiment, runs[index], *summary);
    progress.RunDone();
  }
}

// The rows of a summary or journal, a later row of a run over an earlier one.
void ReadRows(Experiment& experiment, std::string_view text) {
  ReadSummaryRows(text, experiment.line.variations.size(),
                  [&](const std::vector<uint16_t>& values, const SummaryRow& row) {
                    if (std::optional<std::size_t> point = PointOf(experiment.line, values)) {
                      RunKey run{static_cast<uint32_t>(*point), row.seed};
                      experiment.rows[run.Ordered()] = row;
                    }
                  });
}

// The rows of the runs that an earlier start of the same experiment finished. A journal row cut
// short by a crash gets its line end, so that the rows written from now on stay whole.
void ReadFinishedRuns(Experiment& experiment) {
  ReadRows(experiment, ReadWhole((experiment.out / kSummaryName).string()));
  std::string journal = ReadWhole((experiment.out / kJournalName).string());
  ReadRows(experiment, journal);
  if (!journal.empty() && journal.back() != '\n') console::WriteText(experiment.journal, "\n");
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ".seed-S.partial", or the summary's temporary "summary.csv.PID-N.tmp".
bool IsLeftover(std::string_view name) {
  auto between = [&](std::string_view first, std::string_view last) {
    return name.size() > first.size() + last.size() && name.starts_with(first) &&
                   name.ends_with(last)
               ? name.substr(first.size(), name.size() - first.size() - last.size())
               : std::string_view();
  };
  if (AllDigits(between(".seed-", ".partial"))) return true;
  std::string_view numbers = between(std::string(kSummaryName) + ".", ".tmp");
  std::size_t dash = numbers.find('-');
  return dash != numbers.npos && AllDigits(numbers.substr(0, dash)) &&
         AllDigits(numbers.substr(dash + 1));
}

// What an earlier start left when it was killed: the folders of its runs in progress and a
// summary not yet renamed into place. No other experiment can be writing them: the folder is
// locked.
void RemoveLeftovers(const Experiment& experiment) {
  std::error_code error;
  for (fs::directory_iterator entry(experiment.out, error), end; !error && entry != end;
       entry.increment(error)) {
    if (IsLeftover(entry->path().filename().string())) RemoveFolder(entry->path());
  }
}

void WriteSummary(const Experiment& experiment) {
  std::string text;
  for (const RuleVariation& varied : experiment.line.variations) text += varied.name + ",";
  text += std::string(kSummaryHeader) + "\n";
  for (const auto& [key, row] : experiment.rows) {
    text += PointColumns(experiment.line, static_cast<std::size_t>(key >> 32)) +
            FormatSummaryRow(row) + "\n";
  }
  WriteWhole((experiment.out / kSummaryName).string(), text, true);
  std::error_code error;
  fs::remove(experiment.out / kJournalName, error);
}

// Runs `work` on that many threads at once, until each returns. A thread that cannot be had is
// memory that cannot be had: the fatal stop 203.
template <typename Work>
void RunWorkers(unsigned jobs, const Work& work) {
  std::vector<std::thread> workers;
  workers.reserve(jobs);
  for (unsigned job = 0; job < jobs; ++job) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error& error) {
      console::RunTimeError(console::kOutOfMemory, "threads", error.code().value());
    }
  }
  for (std::thread& worker : workers) worker.join();
}

unsigned JobsOf(const ExperimentSettings& line) {
  if (line.jobs != 0) return line.jobs;
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string MapDigestOf(const std::string& path) {
  console::TextFile file;
  console::FileNumbers numbers;
  Sha256 digest;
  if (console::OpenForReading(file, path, numbers)) {
    for (std::string_view chunk; !(chunk = console::ReadChunk(file)).empty();) digest.Add(chunk);
    console::CloseFile(file);
  }
  return digest.HexDigest();
}

// Whether the folder holds anything an experiment writes: runs, a summary, a journal.
bool HoldsRuns(const fs::path& out) {
  std::error_code error;
  for (fs::directory_iterator entry(out, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (name.starts_with(kSummaryName) || name == kJournalName || name.starts_with("seed-") ||
        name.starts_with(".seed-") || name.find('=') != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The record of the experiment, written whole before its first run; a later start must be the
// same experiment, and a folder of runs without a record is no experiment to go on with. Empty
// when the experiment may go on, otherwise the line that says why not.
std::string TakeRecord(const Experiment& experiment) {
  const ExperimentSettings& line = experiment.line;
  std::string record = RecordText(line, line.map.empty() ? "" : MapDigestOf(line.map), UtcNow());
  std::string shown = console::ShownName(line.out);
  if (!shown.ends_with('/')) shown += '/';
  fs::path path = experiment.out / kRecordName;
  if (IsRegularFile(path.string())) {
    std::string difference = RecordDifference(ReadWhole(path.string()), record);
    return difference.empty() ? "" : "tarvolin: " + shown + " was made " + difference;
  }
  if (HoldsRuns(experiment.out)) {
    return "tarvolin: " + shown + " holds runs but no record of how they were made (" +
           kRecordName + "); give another --out";
  }
  WriteWhole(path.string(), record, true);
  return {};
}

// The end report: of the whole experiment, and without varied rules of its runs; with them, a
// line for each point.
std::string Report(const Experiment& experiment, double seconds) {
  std::vector<std::vector<SummaryRow>> points(PointCount(experiment.line));
  std::vector<SummaryRow> all;
  for (const auto& [key, row] : experiment.rows) {
    points[static_cast<std::size_t>(key >> 32)].push_back(row);
    all.push_back(row);
  }
  if (experiment.line.variations.empty()) {
    return ExperimentReport(all, experiment.antTurns, seconds);
  }
  std::string report = RunsLine(all.size(), experiment.antTurns, seconds);
  for (std::size_t point = 0; point < points.size(); ++point) {
    std::string label = PointFolder(experiment.line, point).string();
    std::replace(label.begin(), label.end(), '/', ' ');
    report += PointLine(label, points[point]);
  }
  return report;
}

}  // namespace

std::string ExperimentProblem(const ExperimentSettings& line) {
  if (std::optional<uint32_t> seed = RepeatedSeed(line.seeds)) {
    return "tarvolin: --seeds names seed " + std::to_string(*seed) +
           " more than once; each seed is one run";
  }
  if (std::string problem = OutProblem(line.out); !problem.empty()) return problem;
  if (!line.map.empty() && !IsRegularFile(line.map)) {
    return "tarvolin: --map " + console::ShownName(line.map) + " is missing or not a regular file";
  }
  return {};
}

std::vector<uint32_t> ShardSeeds(const ExperimentSettings& line) {
  std::vector<uint32_t> seeds;
  for (std::size_t place = 0; place < line.seeds.size(); ++place) {
    if (place % line.shardCount == line.shardIndex) seeds.push_back(line.seeds[place]);
  }
  return seeds;
}

int RunExperiment(const ExperimentSettings& line) {
  if (std::string problem = ExperimentProblem(line); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return console::kUsageExitCode;
  }
  console::SelectBackEnd(console::BackEnd::Headless);
  console::CatchStopRequests();
  auto started = std::chrono::steady_clock::now();
  Experiment experiment(line);
  if (!line.map.empty()) experiment.mapCells = ReadMapCells(line.map);
  MakeFolder(experiment.out);
  console::FolderLock lock = console::FolderLock::Take(experiment.out.string());
  if (lock.outcome() == console::FolderLock::Outcome::HeldElsewhere) {
    std::fprintf(stderr, "tarvolin: another experiment is going on in %s\n",
                 console::ShownName(line.out).c_str());
    return console::kFolderInUseExitCode;
  }
  if (std::string problem = TakeRecord(experiment); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return console::kUsageExitCode;
  }
  RemoveLeftovers(experiment);
  console::FileNumbers numbers;
  console::OpenForAppending(experiment.journal, (experiment.out / kJournalName).string(), numbers);
  ReadFinishedRuns(experiment);
  std::vector<RunKey> runs;
  std::vector<uint32_t> seeds = ShardSeeds(line);
  for (std::size_t point = 0; point < PointCount(line); ++point) {
    for (uint32_t seed : seeds) {
      RunKey run{static_cast<uint32_t>(point), seed};
      if (experiment.rows.count(run.Ordered()) == 0) runs.push_back(run);
    }
  }
  Progress progress(runs.size());
  auto jobs = static_cast<unsigned>(
      std::min<std::size_t>(JobsOf(line), std::max<std::size_t>(runs.size(), 1)));
  RunWorkers(jobs, [&] { Work(experiment, runs, progress); });
  progress.Finish();
  console::CloseFile(experiment.journal);
  WriteSummary(experiment);
  if (int signal = console::StopRequested(); signal != 0) console::EndBySignal(signal);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string report = Report(experiment, seconds);
  std::fputs(report.c_str(), stderr);
  return 0;
}

}  // namespace driver
