#pragma once

#include <string>
#include <string_view>

#include "stats/population_series.h"

// A self-contained SVG picture of both species' living ants over the turns: title, axes with
// tick labels, grid, legend, and one line per species in its colour (1 red, 2 blue).
// `logName` names the log in the subtitle.
std::string RenderPopulationChart(const PopulationSeries& series, std::string_view logName);
