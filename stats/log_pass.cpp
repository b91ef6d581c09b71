/*
 * Reads a log once, turn by turn, and feeds each complete turn to the summary, to the chart data
 * if its range shows it, and to the CSV rows if they are wanted. Rows collect in one buffer that
 * goes to the sink in batches.
 */
#include "stats/log_pass.h"

#include <utility>

#include "stats/csv.h"
#include "stats/log_reader.h"
#include "stats/turn_stats.h"

namespace {

// Rows are handed on in pieces of about this size.
constexpr std::size_t kTableBatch = std::size_t{64} << 10;

void Prepare(const LogPassPlan& plan, LogPassResult& result) {
  if (plan.chart == LogPassPlan::Chart::kSeries) {
    result.series = std::make_unique<PopulationSeries>();
    result.series->firstTurn = plan.range.from;
  } else if (plan.chart == LogPassPlan::Chart::kSamples) {
    result.samples.emplace(plan.range.from);
  }
}

void AddShownTurn(LogPassResult& result, const TurnStats& stats) {
  if (result.series) AddTurn(*result.series, stats);
  if (result.samples) AddTurn(*result.samples, stats);
}

}  // namespace

LogPassResult ReadLogPass(const std::string& path, const LogPassPlan& plan, const TableSink& sink) {
  LogPassResult result;
  LogReader reader;
  if (!reader.Open(path)) {
    result.fault = reader.Error();
    return result;
  }
  Prepare(plan, result);
  const std::string run = CsvField(path);
  const bool charted = plan.chart != LogPassPlan::Chart::kNone;
  ShownTurns shown(plan.range);
  TurnReader turns(reader);
  TurnStats stats;
  std::string rows;
  TurnRead read = TurnRead::kTurn;
  while ((read = turns.Next(stats)) == TurnRead::kTurn) {
    AddTurn(result.summary, stats);
    if (charted) shown.Add(stats, [&](const TurnStats& turn) { AddShownTurn(result, turn); });
    if (!plan.turnRows) continue;
    AppendCsvRow(run, stats, rows);
    if (rows.size() >= kTableBatch) {
      if (!sink(std::move(rows))) return result;
      // A moved-from string has unspecified contents, so it is cleared before reuse.
      rows.clear();
      // The extra eighth leaves room for the row that crosses the batch size.
      rows.reserve(kTableBatch + kTableBatch / 8);
    }
  }
  // After a fault the rows already gathered still go out below, but no summary row is made.
  if (read == TurnRead::kFault) {
    result.fault = reader.Error();
  } else if (!plan.turnRows) {
    AppendSummaryRow(run, SeedOfLogPath(path), result.summary, rows);
  }
  if (!rows.empty()) sink(std::move(rows));
  return result;
}
