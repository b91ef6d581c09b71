#pragma once

#include <string>
#include <string_view>

#include "stats/turn_stats.h"

// The header line of the per-turn table, with its line end.
std::string_view CsvHeader();

// `text` as one CSV field: as it is, or in double quotes with its quotes doubled when it holds a
// comma, a quote or a line end, so that any file name stays one field.
std::string CsvField(std::string_view text);

// Appends one turn's line: the run (a field made by CsvField), the counts, then the mean energy
// and mean age of each species with two decimals, left empty for a species without living ants in
// that turn.
void AppendCsvRow(std::string_view runField, const TurnStats& stats, std::string& out);
