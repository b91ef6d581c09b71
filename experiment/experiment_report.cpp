/*
 * Turns the progress and the summary rows of an experiment into text for a person. Progress counts
 * finished runs under a lock and redraws one terminal line; Finish comes after the last run, to
 * end that line. The end report and the line for a sweep's point both go through TallyOf, which
 * counts outcomes and sorts last turns, then take shares from Shares and medians from Quantile.
 */
#include "experiment/experiment_report.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace driver {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// The value at quantile q of sorted values, by the nearest rank.
uint64_t Quantile(const std::vector<uint64_t>& sorted, double q) {
  auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  // The rank counts from 1, the index from 0: of 10 values, q 0.25 gives rank 3 and index 2. Of 4
  // values the median is the second, not a mean. The list must not be empty, so callers check
  // first.
  return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// Each conversion in the format must take a double; arguments it does not use are ignored. Text
// beyond 159 characters is cut.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

Progress::Progress(std::size_t total)
    : total_(total),
      shown_(::isatty(STDERR_FILENO) == 1),
      started_(std::chrono::steady_clock::now()) {}

// Threads may report at once, so counting and drawing share the lock. The last run is drawn even
// within the 200 ms, so that the line ends on the full total.
void Progress::RunDone() {
  std::lock_guard<std::mutex> lock(drawing_);
  ++done_;
  auto now = std::chrono::steady_clock::now();
  if (shown_ && (now - lastDrawn_ >= kRedrawEvery || done_ == total_)) Draw(now);
}

// Needs drawing_ held by the caller. With 50 of 200 runs done after 10 s, the rate is 5 runs/s and
// 30 s are left.
void Progress::Draw(std::chrono::steady_clock::time_point now) {
  double seconds = std::chrono::duration<double>(now - started_).count();
  double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
  double left = rate > 0 ? static_cast<double>(total_ - done_) / rate : 0;
  // The carriage return goes back to the line's start, and the closing escape sequence clears what
  // a longer earlier line left behind.
  char line[160];
  int length = std::snprintf(line, sizeof line, "\r%zu of %zu runs, %.1f runs/s, %.0f s left\x1b[K",
                             done_, total_, rate, left);
  // Set before the write, so that a failed one also waits for the next interval.
  lastDrawn_ = now;
  // A progress line that cannot be written is left out: the experiment goes on without it.
  if (length <= 0 || ::write(STDERR_FILENO, line, static_cast<std::size_t>(length)) < 0) return;
  drawn_ = true;
}

void Progress::Finish() {
  std::lock_guard<std::mutex> lock(drawing_);
  if (drawn_ && ::write(STDERR_FILENO, "\n", 1) < 0) drawn_ = false;
}

Interval WilsonInterval(std::size_t count, std::size_t total) {
  // Without runs there is nothing to divide by. With 0 of 100 the formula below gives 0 to about
  // 0.037, not an empty interval.
  if (total == 0) return {0, 0};
  constexpr double z = 1.959963984540054;
  double n = static_cast<double>(total);
  double p = static_cast<double>(count) / n;
  double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

namespace {

struct Tally {
  // All four start at 0 because Shares looks them up with at(), which throws on a missing key.
  std::map<std::string_view, std::size_t> outcomes{{"1", 0}, {"2", 0}, {"both", 0}, {"none", 0}};
  // Indexed by the species number, 1 or 2; slot 0 stays empty.
  std::vector<uint64_t> lastTurns[3];
};

// A species that lived to the end has the run's last turn as its own.
Tally TallyOf(const std::vector<SummaryRow>& rows) {
  Tally tally;
  for (const SummaryRow& row : rows) {
    ++tally.outcomes[row.Outcome()];
    for (std::size_t species = 1; species <= 2; ++species) {
      tally.lastTurns[species].push_back(row.lastTurn[species - 1]);
    }
  }
  for (std::vector<uint64_t>& turns : tally.lastTurns) std::sort(turns.begin(), turns.end());
  return tally;
}

// "1 0.2 % (0.1-0.7 %), 2 ..., none 99.7 % (99.1-99.9 %)"
std::string Shares(const Tally& tally, std::size_t runs) {
  std::string text;
  for (const char* outcome : {"1", "2", "both", "none"}) {
    std::size_t count = tally.outcomes.at(outcome);
    Interval interval = WilsonInterval(count, runs);
    double share = runs == 0 ? 0 : static_cast<double>(count) / static_cast<double>(runs);
    if (!text.empty()) text += ", ";
    text += std::string(outcome) +
            Format(" %.1f %% (%.1f-%.1f %%)", 100 * share, 100 * interval.low, 100 * interval.high);
  }
  return text;
}

}  // namespace

std::string RunsLine(std::size_t runs, uint64_t antTurns, double seconds) {
  return "tarvolin: " + std::to_string(runs) + " runs" +
         Format(" in %.2f s, %.0f ant-turns per second\n", seconds,
                seconds > 0 ? static_cast<double>(antTurns) / seconds : 0);
}

std::string ExperimentReport(const std::vector<SummaryRow>& rows, uint64_t antTurns,
                             double seconds) {
  Tally tally = TallyOf(rows);
  std::string report = RunsLine(rows.size(), antTurns, seconds);
  report += "tarvolin: outcome " + Shares(tally, rows.size()) + "\n";
  for (int species = 1; species <= 2; ++species) {
    const std::vector<uint64_t>& turns = tally.lastTurns[species];
    if (turns.empty()) continue;
    report +=
        "tarvolin: last turn of species " + std::to_string(species) +
        Format(": median %.0f, quartiles %.0f-%.0f\n", static_cast<double>(Quantile(turns, 0.5)),
               static_cast<double>(Quantile(turns, 0.25)),
               static_cast<double>(Quantile(turns, 0.75)));
  }
  return report;
}

std::string PointLine(std::string_view label, const std::vector<SummaryRow>& rows) {
  Tally tally = TallyOf(rows);
  std::string line = "tarvolin: " + std::string(label) + ": " + std::to_string(rows.size()) +
                     " runs, " + Shares(tally, rows.size());
  // Quantile cannot take an empty list, so a point without runs gets no medians.
  if (!rows.empty()) {
    line += Format(", median last turn %.0f and %.0f",
                   static_cast<double>(Quantile(tally.lastTurns[1], 0.5)),
                   static_cast<double>(Quantile(tally.lastTurns[2], 0.5)));
  }
  return line + "\n";
}

}  // namespace driver
