/*
 * Turns the points of a sweep into lines of comma-separated text. SweepHeader and SweepRow build
 * their columns separately, so their order must be changed in both together; SweepRow takes its
 * figures from WilsonInterval and NearestRank.
 */
#include "stats/sweep_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Puts the comma before the number, so a column must already stand in front. to_chars ignores the
// locale, which keeps a decimal comma from splitting the column.
void AppendFraction(double value, std::string& out) {
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
  out += ',';
  out.append(digits, result.ptr);
}

}  // namespace

ShareInterval WilsonInterval(std::uint64_t count, std::uint64_t total) {
  if (total == 0) return {0, 0};
  constexpr double z = 1.959963984540054;
  const auto n = static_cast<double>(total);
  const double p = static_cast<double>(count) / n;
  // For 1 in 4 the centre is about 0.3725 and the half width 0.3269, giving 0.0456 to 0.6994.
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  // At a count of 0 or of `total` one bound equals 0 or 1 exactly, and rounding could carry it
  // just outside.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::uint64_t NearestRank(const std::vector<std::uint64_t>& sorted, double q) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  // Ranks count from 1: for ten values and q 0.25, 2.5 rounds up to rank 3, index 2. A q of 0
  // takes the first value.
  return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

std::string SweepHeader(const std::vector<std::string>& rules) {
  std::string header;
  for (const std::string& rule : rules) header += rule + ",";
  header += "runs";
  for (const std::string_view outcome : kOutcomes) {
    const std::string name = "outcome_" + std::string(outcome);
    header += "," + name + "," + name + "_low," + name + "_high";
  }
  for (const char* species : {"1", "2"}) {
    const std::string name = std::string("last_turn_") + species;
    header += "," + name + "_median," + name + "_q1," + name + "_q3";
  }
  return header + "\n";
}

std::string SweepRow(const std::vector<std::uint64_t>& values, const SweepPoint& point) {
  std::string row;
  for (const std::uint64_t value : values) row += std::to_string(value) + ",";
  row += std::to_string(point.runs);
  for (const std::uint64_t count : point.outcomes) {
    const double share =
        point.runs == 0 ? 0 : static_cast<double>(count) / static_cast<double>(point.runs);
    const ShareInterval interval = WilsonInterval(count, point.runs);
    AppendFraction(share, row);
    AppendFraction(interval.low, row);
    AppendFraction(interval.high, row);
  }
  for (const std::vector<std::uint64_t>& turns : point.lastTurns) {
    // Median first, then the quartiles, as SweepHeader names them.
    for (const double q : {0.5, 0.25, 0.75}) row += "," + std::to_string(NearestRank(turns, q));
  }
  return row + "\n";
}
