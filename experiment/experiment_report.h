// What an experiment tells the person who started it on standard error: a progress line while
// it runs, when standard error is a terminal, and a few lines at its end.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/summary_row.h"

namespace driver {

// One line redrawn in place: runs done of the total, runs per second, time left.
class Progress {
 public:
  explicit Progress(std::size_t total);
  void RunDone();
  // Ends the line, if one was drawn.
  void Finish();

 private:
  void Draw(std::chrono::steady_clock::time_point now);

  std::size_t total_;
  std::size_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDrawn_;
  std::mutex drawing_;
};

// The 95 % Wilson score interval of a share of `count` in `total`, as fractions.
struct Interval {
  double low;
  double high;
};
Interval WilsonInterval(std::size_t count, std::size_t total);

// What the report tells of a set of runs, taken a row at a time: how many ended in each outcome,
// and each species' last turns (a species that lived to the end counts its run's turns).
class RunTally {
 public:
  // Room for that many rows, so that a tally of a million runs takes no more than their turns.
  void Reserve(std::size_t rows);
  void Add(const SummaryRow& row);
  std::size_t Runs() const { return runs_; }
  std::size_t Outcomes(std::string_view outcome) const;
  // Sorted.
  const std::vector<uint64_t>& LastTurns(std::size_t species);

 private:
  std::size_t runs_ = 0;
  std::array<std::size_t, 4> outcomes_{};  // 1, 2, both, none
  std::array<std::vector<uint64_t>, 2> lastTurns_;
  bool sorted_ = true;
};

// The end report: runs, time, ant-turns per second, the share of each outcome with its interval,
// and the median and quartiles of each species' last turn.
std::string ExperimentReport(RunTally& tally, uint64_t antTurns, double seconds);

// The first line of the end report: the runs, the time and ant-turns per second.
std::string RunsLine(std::size_t runs, uint64_t antTurns, double seconds);

// One line of the report of a sweep for a point of it, named by `label`: its runs, each
// outcome's share with its interval and the median last turn of each species.
std::string PointLine(std::string_view label, RunTally& tally);

}  // namespace driver
