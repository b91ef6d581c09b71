// The response table of a sweep: one row per point, of the share of each outcome and the spread
// of each species' last turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/sweep_summary.h"

// The 95 % Wilson score interval of a share of `count` in `total`, as fractions; 0 to 0 of none.
struct ShareInterval {
  double low;
  double high;
};
ShareInterval WilsonInterval(std::uint64_t count, std::uint64_t total);

// The value at quantile `q` of sorted values by the nearest rank: the smallest value with at
// least that share of the values at or below it. 0 of no values.
std::uint64_t NearestRank(const std::vector<std::uint64_t>& sorted, double q);

// The header line: the varied rules, runs, each outcome's share with its bounds, each species'
// median and quartiles of its last turn; with its line end.
std::string SweepHeader(const std::vector<std::string>& rules);

// The row of one point, with its line end: shares as fractions with four decimals, turns whole.
std::string SweepRow(const std::vector<std::uint64_t>& values, const SweepPoint& point);
