#pragma once

#include <string>

#include "stats/sweep_summary.h"

// A self-contained SVG picture of a sweep's response, the first varied rule's values along the
// horizontal axis. Above, for each species, the share of runs in which it lives to the end
// (outcome its own or both) in its colour, within a band of its 95 % Wilson interval, up to the
// highest bound; below, the
// median of its last turn. One line of each species for each value of the second varied rule,
// told apart by its dashes and marks in the legend; the runs of every value of a third or later
// rule are taken together. `sweep` must vary at least one rule.
std::string RenderSweepChart(const Sweep& sweep);
