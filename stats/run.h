#pragma once

#include <cstdio>

#include "stats/options.h"

// Reads the logs named in `options` (or with --sweep the experiment's summary: see RunSweep),
// streams the table to `table` and writes the chart when asked. Messages go to `messages`. Returns
// the exit code: 0; 1 after a log that cannot be read or holds a bad line, or an output that cannot
// be written; 2 for a refused chart file, before any log is read.
int RunStats(const StatsOptions& options, std::FILE* table, std::FILE* messages);
