// An experiment's summary.csv read point by point: the runs of each combination of the varied
// rules' values, with what the response table and chart need of each run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The outcomes in the order of the table's columns.
inline constexpr std::array<std::string_view, 4> kOutcomes = {"1", "2", "both", "none"};

// The runs of one point.
struct SweepPoint {
  std::uint64_t runs = 0;
  std::array<std::uint64_t, kOutcomes.size()> outcomes{};
  // Each run's last turn of species 1, then of species 2: the run's turns when the species lived
  // to the end, 0 when it never lived.
  std::array<std::vector<std::uint64_t>, 2> lastTurns;
  std::vector<std::uint32_t> seeds;
};

// The points by their values, the varied rules' in column order; without varied rules the whole
// experiment is one point of no values.
struct Sweep {
  std::vector<std::string> rules;
  std::map<std::vector<std::uint64_t>, SweepPoint> points;
};

// Reads summary.csv a line at a time, each without its line end.
class SweepSummaryReader {
 public:
  // The header: the varied rules' names, then exactly the columns of a summary without them.
  // False, with `error` saying why, for any other line.
  bool ReadHeader(std::string_view line, std::string& error);
  // One run's row, added to its point. False, with `error` saying why, for a row that
  // tarvolin could not have written: a missing or extra column, a number that is no whole
  // number, a last turn after the run's end or given while the species lives, an outcome other
  // than the living counts give.
  bool ReadRow(std::string_view line, std::string& error);
  // The sweep; empty after a seed given twice at one point, named in `error`.
  bool Finish(Sweep& sweep, std::string& error);

 private:
  Sweep sweep_;
};
