#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "stats/ensemble.h"
#include "stats/log_summary.h"
#include "stats/population_series.h"
#include "stats/shown_turns.h"

// What one pass over a log gathers besides its summary.
struct LogPassPlan {
  enum class Chart { kNone, kSeries, kSamples };

  bool turnRows = true;  // the per-turn table; otherwise the summary row
  Chart chart = Chart::kNone;
  TurnRange range;  // the turns the chart shows
};

struct LogPassResult {
  LogSummary summary;
  std::unique_ptr<PopulationSeries> series;  // with Chart::kSeries
  std::optional<RunSamples> samples;         // with Chart::kSamples
  std::string fault;                         // empty when the whole log was read
};

// Takes a piece of the table; false when no more is wanted.
using TableSink = std::function<bool(std::string&& text)>;

// Reads the log at `path` ("-" for standard input) in one pass and hands its table to `sink` in
// pieces of some KiB, ending with the rows before a fault. Stops early, with an incomplete
// result, once the sink wants no more.
LogPassResult ReadLogPass(const std::string& path, const LogPassPlan& plan, const TableSink& sink);
