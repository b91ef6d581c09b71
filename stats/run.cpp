/*
 * Turns a set of logs into one table and, when asked, one chart. Reader threads take logs from a
 * shared TableRelay and send their text through it, while the calling thread writes that text in
 * the order of the log paths. Each result goes into its log's own slot of Reading, and samples are
 * merged into one ensemble under a mutex. The chart comes last, once the table is complete and the
 * readers are joined, since it draws on what they gathered.
 */
#include "stats/run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "stats/chart_file.h"
#include "stats/chart_span.h"
#include "stats/csv.h"
#include "stats/ensemble.h"
#include "stats/ensemble_chart.h"
#include "stats/log_pass.h"
#include "stats/log_summary.h"
#include "stats/svg_chart.h"
#include "stats/sweep_run.h"
#include "stats/table_relay.h"

namespace {

// Readers may run this many logs ahead of the one being written, per reader.
constexpr std::size_t kLogsAheadPerJob = 2;

void Report(std::FILE* messages, const std::string& text) {
  std::fprintf(messages, "tarvolin-stats: %s\n", text.c_str());
}

LogPassPlan PlanFor(const StatsOptions& options) {
  LogPassPlan plan;
  plan.turnRows = !options.summary;
  if (options.svgPath) {
    plan.chart =
        options.logPaths.size() == 1 ? LogPassPlan::Chart::kSeries : LogPassPlan::Chart::kSamples;
  }
  plan.range = {options.fromTurn, options.toTurn.value_or(TurnRange{}.to)};
  return plan;
}

// hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. A log is read
// by one reader, so more readers than logs would be idle: 8 wanted for 3 logs gives 3.
std::size_t JobsFor(const StatsOptions& options) {
  const std::size_t wanted =
      options.jobs != 0 ? options.jobs : std::max(1U, std::thread::hardware_concurrency());
  return std::min(wanted, options.logPaths.size());
}

// Everything the logs come to, gathered while they are read.
struct Reading {
  // One slot per log, sized before the readers start and not resized while they run, so threads
  // can fill different slots without a lock.
  std::vector<LogPassResult> results;
  Ensemble ensemble;
  std::mutex ensembleMutex;
};

void ReadLogs(const StatsOptions& options, const LogPassPlan& plan, TableRelay& relay,
              Reading& reading) {
  while (const std::optional<std::size_t> log = relay.TakeLog()) {
    LogPassResult result = ReadLogPass(options.logPaths[*log], plan, [&](std::string&& text) {
      return relay.Send(*log, std::move(text));
    });
    if (result.samples) {
      const std::lock_guard lock(reading.ensembleMutex);
      reading.ensemble.Add(*result.samples);
      result.samples.reset();
    }
    // Stored before Finish, because WriteTable looks at the fault once Receive has no more text
    // for this log.
    reading.results[*log] = std::move(result);
    relay.Finish(*log);
  }
}

bool Write(std::FILE* table, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), table) == text.size();
}

// Writes the table log by log as the readers hand it on. Returns 0, or the exit code of the
// first failure, which stops the readers.
int WriteTable(const StatsOptions& options, TableRelay& relay, const Reading& reading,
               std::FILE* table, std::FILE* messages) {
  bool written = Write(table, std::string(options.summary ? SummaryHeader() : CsvHeader()));
  std::string text;
  for (std::size_t log = 0; log < options.logPaths.size() && written; ++log) {
    while (written && relay.Receive(log, text)) written = Write(table, text);
    if (!written) break;
    // Checked after the log's text is written, so what was sent before the fault is already in the
    // table.
    if (!reading.results[log].fault.empty()) {
      Report(messages, reading.results[log].fault);
      return 1;
    }
    relay.Advance();
  }
  // Buffered output may fail only when it is flushed, on a full disk for instance, so the flush
  // has to succeed too.
  if (!written || std::fflush(table) != 0 || std::ferror(table)) {
    Report(messages, std::string("cannot write the table: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}

// As many readers as the system gives threads, up to `jobs`: fewer only read the logs more slowly,
// so a shortage of threads (or of the memory for their stacks) stops the run only when not one
// reader can be had.
template <typename Read>
std::string StartReaders(std::size_t jobs, std::vector<std::jthread>& readers, const Read& read) {
  readers.reserve(jobs);
  for (std::size_t i = 0; i < jobs; ++i) {
    try {
      // Each thread gets its own copy of `read`. If the fourth of 8 cannot start, the three before
      // it carry on and the empty string reports success.
      readers.emplace_back(read);
    } catch (const std::system_error& error) {
      if (readers.empty())
        return std::string("cannot start a thread to read the logs: ") +
               std::strerror(error.code().value());
      break;
    }
  }
  return {};
}

std::string RenderChart(const StatsOptions& options, const Reading& reading) {
  std::vector<LogSummary> summaries;
  summaries.reserve(reading.results.size());
  for (const LogPassResult& result : reading.results) summaries.push_back(result.summary);
  const ChartSpan span = ChooseSpan(options.fromTurn, options.toTurn, summaries);
  // The same test as in PlanFor, which asks for a series only when there is one log.
  if (options.logPaths.size() == 1) {
    return RenderPopulationChart(*reading.results.front().series, span, options.logPaths.front());
  }
  return RenderEnsembleChart(reading.ensemble, summaries, span);
}

}  // namespace

int RunStats(const StatsOptions& options, std::FILE* table, std::FILE* messages) {
  if (options.sweep) return RunSweep(options, table, messages);
  if (options.svgPath) {
    const std::string refusal = RefuseChartTarget(*options.svgPath, options.logPaths);
    if (!refusal.empty()) {
      Report(messages, refusal);
      return 2;
    }
  }
  const LogPassPlan plan = PlanFor(options);
  const std::size_t jobs = JobsFor(options);
  Reading reading{.results = std::vector<LogPassResult>(options.logPaths.size()),
                  .ensemble = Ensemble(plan.range.from),
                  .ensembleMutex = {}};
  TableRelay relay(options.logPaths.size(), jobs * kLogsAheadPerJob);
  // Declared after all that the readers refer to, so it is destroyed, and the threads joined,
  // first.
  std::vector<std::jthread> readers;
  if (const std::string failure =
          StartReaders(jobs, readers, [&] { ReadLogs(options, plan, relay, reading); });
      !failure.empty()) {
    Report(messages, failure);
    return 1;
  }
  const int exitCode = WriteTable(options, relay, reading, table, messages);
  // Clearing the vector joins the threads, so they are told to stop first: after a failed write
  // some may still be busy. From then on `reading` belongs to this thread alone and needs no lock.
  relay.Stop();
  readers.clear();
  if (exitCode != 0 || !options.svgPath) return exitCode;
  const std::string failure = WriteChartFile(*options.svgPath, RenderChart(options, reading));
  if (!failure.empty()) {
    Report(messages, failure);
    return 1;
  }
  return 0;
}
