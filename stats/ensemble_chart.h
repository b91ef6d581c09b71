#pragma once

#include <string>
#include <vector>

#include "stats/chart_span.h"
#include "stats/ensemble.h"
#include "stats/log_summary.h"

// A self-contained SVG picture of many runs over the turns of `span`. Above, for each species,
// the median of the living ants over the runs that reached the turn, as a line in the species'
// colour, within a shaded band from the 10th to the 90th percentile; below, the share of runs in
// which each species still lives (see SurvivalCurve). `runs` are the summaries of all the logs
// whose samples make up `ensemble`.
std::string RenderEnsembleChart(const Ensemble& ensemble, const std::vector<LogSummary>& runs,
                                const ChartSpan& span);
