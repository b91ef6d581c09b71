// What an experiment tells the person who started it on standard error: a progress line while
// it runs, when standard error is a terminal, and a few lines at its end.
#pragma once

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

// The end report from the summary rows: runs, time, ant-turns per second, the share of each
// outcome with its interval, and the median and quartiles of each species' last turn (a species
// that lived to the end counts its run's turns).
std::string ExperimentReport(const std::vector<SummaryRow>& rows, uint64_t antTurns,
                             double seconds);

// The first line of the end report: the runs, the time and ant-turns per second.
std::string RunsLine(std::size_t runs, uint64_t antTurns, double seconds);

// One line of the report of a sweep for a point of it, named by `label`: its runs, each
// outcome's share with its interval and the median last turn of each species.
std::string PointLine(std::string_view label, const std::vector<SummaryRow>& rows);

}  // namespace driver
