#pragma once

#include <cstdio>

#include "stats/options.h"

// Reads the summary.csv of the experiment folder `options.sweep`, writes its response table to
// `table` and the chart when asked. Messages go to `messages`. Returns the exit code: 0; 1 for a
// summary that cannot be read or holds a bad line, an experiment of no varied rule to chart, or
// an output that cannot be written; 2 for a refused chart file. Nothing is written before the
// whole summary has been read.
int RunSweep(const StatsOptions& options, std::FILE* table, std::FILE* messages);
