#pragma once

#include <string>
#include <string_view>

#include "stats/turn_stats.h"

// The header line of the table, with its line end.
std::string_view CsvHeader();

// Appends one turn's line: counts, then the mean energy and mean age of each species with two
// decimals, left empty for a species without living ants in that turn.
void AppendCsvRow(const TurnStats& stats, std::string& out);
