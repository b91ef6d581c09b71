// The machine's processors are shared with others: a repetition can come out slower than its
// work, never faster, so the least of the repetitions is the figure to keep. Reported as "_min"
// beside the mean and the median with --benchmark_repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double Least(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// For ->Apply of a benchmark's registration.
inline void KeepLeast(benchmark::internal::Benchmark* benchmark) {
  benchmark->ComputeStatistics("min", Least);
}

}  // namespace bench
