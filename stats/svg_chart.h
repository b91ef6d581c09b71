#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "stats/chart_span.h"
#include "stats/population_series.h"

// A self-contained SVG picture of both species' living ants in one log over the turns of
// `span`: title, axes with tick labels, grid, legend, and one line per species in its colour
// (1 red, 2 blue). The series holds the turns up to the last with a living ant; from there the
// lines run at zero to the end of the log or of the span. `logName` names the log
// in the subtitle.
std::string RenderPopulationChart(const PopulationSeries& series, const ChartSpan& span,
                                  std::string_view logName);
