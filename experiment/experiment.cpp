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

// A finished run's row, kept in the journal's file rather than in memory: an experiment of a
// million runs holds sixteen bytes of each.
struct Finished {
  uint64_t run;  // RunKey::Ordered()
  uint64_t offset;

  bool operator<(const Finished& other) const { return run < other.run; }
};

struct Experiment {
  explicit Experiment(const ExperimentSettings& settings)
      : line(settings),
        out(settings.out),
        seeds((settings.seeds.size() + settings.shardCount - 1 - settings.shardIndex) /
              settings.shardCount) {}

  // Run `index` of this shard's: the point first, then the seed, each in their order.
  RunKey RunAt(std::size_t index) const {
    std::size_t place = line.shardIndex + index % seeds * line.shardCount;
    return {static_cast<uint32_t>(index / seeds), line.seeds[place]};
  }

  const ExperimentSettings& line;
  fs::path out;
  std::size_t seeds;  // in this shard
  std::optional<world::MapCells> mapCells;
  // The runs an earlier start finished, in order; no run among them is run again.
  std::vector<uint64_t> finishedBefore;
  std::atomic<std::size_t> next{0};
  std::mutex finishing;  // guards what follows
  std::vector<Finished> finished;
  console::TextFile journal;
  uint64_t journalLength = 0;
  uint64_t antTurns = 0;
};

constexpr char kWorkerPrefix[] = ".worker-";

fs::path RunFolder(const Experiment& experiment, RunKey run) {
  return experiment.out / PointFolder(experiment.line, run.point) /
         ("seed-" + std::to_string(run.seed));
}

// Where a worker makes the folders of its runs in progress: a folder of its own, so that the
// experiment's folder, which every worker's finished runs join, takes one change per run.
fs::path WorkerFolder(const Experiment& experiment, unsigned worker) {
  return experiment.out / (kWorkerPrefix + std::to_string(worker));
}

fs::path PartialFolder(const Experiment& experiment, unsigned worker, RunKey run) {
  return WorkerFolder(experiment, worker) / (".seed-" + std::to_string(run.seed) + ".partial");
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

// A run's folder, empty, made by one call in the common case: what a killed start left under
// its name is found by the call failing, and removed then; the worker's folder is made the first
// time one of its runs needs it.
void MakeRunFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  if (errno == EEXIST) {
    RemoveFolder(folder);
  } else if (errno == ENOENT) {
    MakeFolder(folder.parent_path());
  }
  MakeFolder(folder);
}

// The finished run's folder takes its name, in one call unless the folder of its point is not
// made yet, or a folder of that name is there: then that one goes first.
void NameRunFolder(const fs::path& partial, const fs::path& folder) {
  if (::rename(partial.c_str(), folder.c_str()) == 0) return;
  if (errno == ENOENT) {
    MakeFolder(folder.parent_path());
  } else {
    RemoveFolder(folder);
  }
  std::error_code error;
  fs::rename(partial, folder, error);
  if (error) console::RunTimeError(console::kAccessDenied, folder.string(), error.value());
}

// Starts the run's simulation from the experiment's map, or from one it generates; a generated
// map is saved in the run's new folder, where nothing can stand in its way.
void StartRun(const Experiment& experiment, Simulation& simulation, const RunFiles& files) {
  if (experiment.mapCells) {
    if (!files.map.empty()) CopyFile(experiment.line.map, files.map);
    simulation.StartFrom(*experiment.mapCells);
    return;
  }
  world::MapCells cells = simulation.DrawMap();
  if (!files.map.empty()) WriteWhole(files.map, world::FormatMap(cells), false);
  simulation.StartFrom(cells);
}

// One run, as a single headless run with its seed makes it in an empty folder; nullopt when a
// stop was asked for before it ended, and then nothing of it is left. The simulation is the
// worker's, whose storage serves each of its runs in turn.
std::optional<RunSummary> RunOne(Experiment& experiment, Simulation& simulation, unsigned worker,
                                 RunKey run) {
  const ExperimentSettings& line = experiment.line;
  fs::path partial = PartialFolder(experiment, worker, run);
  RunFiles files{"", ""};
  if (!line.summaryOnly) {
    MakeRunFolder(partial);
    // The run's folder is taken into the experiment whole or not at all, so its log needs no
    // write at every turn.
    files = {(partial / "mapa.txt").string(), (partial / "zazn.txt").string(), false};
  }
  simulation.Reset({run.seed, line.turnLimit, files, line.stopWhen, RulesAt(line, run.point)});
  StartRun(experiment, simulation, files);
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
    NameRunFolder(partial, RunFolder(experiment, run));
  }
  return summary;
}

// Appends the row, with its line end, to the journal; the caller holds `finishing`.
void Journal(Experiment& experiment, uint64_t run, std::string_view row) {
  console::WriteText(experiment.journal, row);
  console::WriteText(experiment.journal, "\n");
  console::FlushFile(experiment.journal);
  experiment.finished.push_back({run, experiment.journalLength});
  experiment.journalLength += row.size() + 1;
}

void Record(Experiment& experiment, RunKey run, const RunSummary& summary) {
  std::string row =
      PointColumns(experiment.line, run.point) + FormatSummaryRow(summary.Row(run.seed));
  std::lock_guard<std::mutex> lock(experiment.finishing);
  Journal(experiment, run.Ordered(), row);
  experiment.antTurns += summary.AntTurns();
}

bool FinishedBefore(const Experiment& experiment, RunKey run) {
  return std::binary_search(experiment.finishedBefore.begin(), experiment.finishedBefore.end(),
                            run.Ordered());
}

// The runs the worker takes, one after another, until none is left or a stop is asked for;
// then its folder goes, empty.
void Work(Experiment& experiment, std::size_t total, Progress& progress, unsigned worker) {
  Simulation simulation(RunSettings{});
  for (;;) {
    std::size_t index = experiment.next++;
    if (index >= total || console::StopRequested() != 0) break;
    RunKey run = experiment.RunAt(index);
    if (FinishedBefore(experiment, run)) continue;
    std::optional<RunSummary> summary = RunOne(experiment, simulation, worker, run);
    if (!summary) break;
    Record(experiment, run, *summary);
    progress.RunDone();
  }
  if (!experiment.line.summaryOnly) RemoveFolder(WorkerFolder(experiment, worker));
}

// Every whole line of the file with the place it starts at, read a piece at a time; whether the
// file ends with a line end (or is empty).
template <typename Take>
bool ForEachLine(const fs::path& path, Take take) {
  console::TextFile file;
  console::FileNumbers numbers;
  if (!console::OpenForReading(file, path.string(), numbers)) return true;
  std::string carried;
  uint64_t offset = 0;
  for (std::string_view chunk; !(chunk = console::ReadChunk(file)).empty();) {
    for (std::size_t end; (end = chunk.find('\n')) != chunk.npos;) {
      carried.append(chunk.substr(0, end));
      take(std::string_view(carried), offset);
      offset += carried.size() + 1;
      carried.clear();
      chunk.remove_prefix(end + 1);
    }
    carried.append(chunk);
  }
  console::CloseFile(file);
  return carried.empty();
}

// The run of a row the program could have written, or nullopt.
std::optional<uint64_t> RunOfRow(const Experiment& experiment, std::string_view line) {
  std::optional<uint64_t> run;
  std::string text(line);
  text += '\n';
  ReadSummaryRows(text, experiment.line.variations.size(),
                  [&](const std::vector<uint16_t>& values, const SummaryRow& row) {
                    if (std::optional<std::size_t> point = PointOf(experiment.line, values)) {
                      run = RunKey{static_cast<uint32_t>(*point), row.seed}.Ordered();
                    }
                  });
  return run;
}

// The runs that an earlier start of the same experiment finished: the journal's rows, and those
// of a summary that the journal lacks, which join the journal, so that the summary is made of it
// alone. A journal row cut short by a crash gets its line end, so that the rows written from now
// on stay whole; a row the program could not have written is left out, and its run run again.
void ReadFinishedRuns(Experiment& experiment) {
  bool whole = ForEachLine(experiment.out / kJournalName, [&](std::string_view line, uint64_t at) {
    if (std::optional<uint64_t> run = RunOfRow(experiment, line)) {
      experiment.finished.push_back({*run, at});
    }
    experiment.journalLength = at + line.size() + 1;
  });
  if (!whole) {
    std::error_code error;
    experiment.journalLength = fs::file_size(experiment.out / kJournalName, error);
    console::WriteText(experiment.journal, "\n");
    experiment.journalLength += 1;
  }
  std::vector<uint64_t> journalled;
  for (const Finished& finished : experiment.finished) journalled.push_back(finished.run);
  std::sort(journalled.begin(), journalled.end());
  ForEachLine(experiment.out / kSummaryName, [&](std::string_view line, uint64_t) {
    std::optional<uint64_t> run = RunOfRow(experiment, line);
    if (run && !std::binary_search(journalled.begin(), journalled.end(), *run)) {
      Journal(experiment, *run, line);
    }
  });
  std::vector<uint64_t>& before = experiment.finishedBefore;
  for (const Finished& finished : experiment.finished) before.push_back(finished.run);
  std::sort(before.begin(), before.end());
  before.erase(std::unique(before.begin(), before.end()), before.end());
}

// The line that starts at `offset` of the file, without its line end.
void ReadLineAt(const console::TextFile& file, uint64_t offset, std::string& line) {
  line.clear();
  char piece[256];
  for (;;) {
    ssize_t got = ::pread(file.descriptor, piece, sizeof piece, static_cast<off_t>(offset));
    if (got < 0) console::RunTimeError(console::kReadError, file.name, errno);
    std::string_view read(piece, static_cast<std::size_t>(got));
    std::size_t end = read.find('\n');
    line.append(read.substr(0, end));
    if (end != read.npos || got == 0) return;
    offset += static_cast<uint64_t>(got);
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A worker's folder ".worker-J", a run's ".seed-S.partial" as older starts made it, or the
// summary's temporary "summary.csv.PID-N.tmp".
bool IsLeftover(std::string_view name) {
  auto between = [&](std::string_view first, std::string_view last) {
    return name.size() > first.size() + last.size() && name.starts_with(first) &&
                   name.ends_with(last)
               ? name.substr(first.size(), name.size() - first.size() - last.size())
               : std::string_view();
  };
  if (name.starts_with(kWorkerPrefix) && AllDigits(name.substr(std::strlen(kWorkerPrefix)))) {
    return true;
  }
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

// Each finished run once, its last row, in the order of the summary.
void OrderFinished(Experiment& experiment) {
  std::vector<Finished>& finished = experiment.finished;
  std::stable_sort(finished.begin(), finished.end());
  auto last = std::unique(finished.rbegin(), finished.rend(),
                          [](const Finished& a, const Finished& b) { return a.run == b.run; });
  finished.erase(finished.begin(), last.base());
}

constexpr std::size_t kSummaryPiece = 1 << 16;

// The summary, written whole from the journal's rows, and the report's tallies of its runs on the
// way: of every run, and of each point's.
void WriteSummary(const Experiment& experiment, RunTally& all, std::vector<RunTally>& points) {
  console::TextFile journal;
  console::FileNumbers numbers;
  console::OpenForReading(journal, (experiment.out / kJournalName).string(), numbers);
  console::TextFile summary;
  console::CreateReplacement(summary, (experiment.out / kSummaryName).string(), numbers);
  std::string header;
  for (const RuleVariation& varied : experiment.line.variations) header += varied.name + ",";
  console::WriteText(summary, header + std::string(kSummaryHeader) + "\n");
  std::string line;
  for (const Finished& finished : experiment.finished) {
    ReadLineAt(journal, finished.offset, line);
    console::WriteText(summary, line + "\n");
    // A piece at a time, so that the summary of a million runs is never in memory whole.
    if (summary.buffer.size() >= kSummaryPiece) console::FlushFile(summary);
    std::string_view row = line;
    for (std::size_t column = 0; column < experiment.line.variations.size(); ++column) {
      row.remove_prefix(row.find(',') + 1);
    }
    SummaryRow values = *ReadSummaryRow(row);
    if (points.empty()) {
      all.Add(values);
    } else {
      points[static_cast<std::size_t>(finished.run >> 32)].Add(values);
    }
  }
  console::CloseFile(journal);
  console::CloseFile(summary);
  std::error_code error;
  fs::remove(experiment.out / kJournalName, error);
}

// Runs `work` on that many threads at once, each given its number, until each returns. A thread
// that cannot be had is memory that cannot be had: the fatal stop 203.
template <typename Work>
void RunWorkers(unsigned jobs, const Work& work) {
  std::vector<std::thread> workers;
  workers.reserve(jobs);
  for (unsigned job = 0; job < jobs; ++job) {
    try {
      workers.emplace_back(work, job);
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
        name.starts_with(".seed-") || name.starts_with(kWorkerPrefix) ||
        name.find('=') != std::string::npos) {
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
std::string Report(const Experiment& experiment, RunTally& all, std::vector<RunTally>& points,
                   double seconds) {
  if (experiment.line.variations.empty()) {
    return ExperimentReport(all, experiment.antTurns, seconds);
  }
  std::string report = RunsLine(experiment.finished.size(), experiment.antTurns, seconds);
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
  std::size_t total = PointCount(line) * experiment.seeds;
  std::size_t left = 0;
  for (std::size_t index = 0; index < total; ++index) {
    left += !FinishedBefore(experiment, experiment.RunAt(index));
  }
  Progress progress(left);
  auto jobs =
      static_cast<unsigned>(std::min<std::size_t>(JobsOf(line), std::max<std::size_t>(left, 1)));
  experiment.finished.reserve(experiment.finished.size() + left);
  RunWorkers(jobs, [&](unsigned worker) { Work(experiment, total, progress, worker); });
  progress.Finish();
  console::CloseFile(experiment.journal);
  OrderFinished(experiment);
  // Without varied rules the report is of all the runs; with them, of each point's.
  RunTally all;
  std::vector<RunTally> points(line.variations.empty() ? 0 : PointCount(line));
  all.Reserve(points.empty() ? experiment.finished.size() : 0);
  for (RunTally& point : points) point.Reserve(experiment.seeds);
  WriteSummary(experiment, all, points);
  if (int signal = console::StopRequested(); signal != 0) console::EndBySignal(signal);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string report = Report(experiment, all, points, seconds);
  std::fputs(report.c_str(), stderr);
  return 0;
}

}  // namespace driver
