#pragma once

#include <cstdio>

#include "stats/options.h"

// Reads the log named in `options`, streams the table to `table` and writes the chart when
// asked. Messages go to `messages`. Returns the exit code: 0, or 1 after any failure.
int RunStats(const StatsOptions& options, std::FILE* table, std::FILE* messages);
