#pragma once

#include <cstdint>
#include <vector>

// How many runs had each number of living ants in one turn, in a size that does not grow with
// the number of runs: every count below 256 has a bin of its own, and above that each doubling
// is cut into 64 bins, so a value read back is off by at most 1/128 of itself. A map holds at
// most a few thousand ants, which takes 512 bins; the bins are only made as far as needed.
class LivingHistogram {
 public:
  void Add(std::uint32_t living);
  std::uint64_t Count() const { return count_; }

  // The `q`-quantile (0 to 1) of `runs` values: those added, and zeros for the runs beyond them.
  // Between two ranks it interpolates, as the usual "linear" definition does, so the 0.5-quantile
  // of an even number of values is the mean of the middle two.
  double Quantile(std::uint64_t runs, double q) const;

 private:
  double ValueOfRank(std::uint64_t rank, std::uint64_t zeros) const;

  std::vector<std::uint32_t> bins_;
  std::uint64_t count_ = 0;
};
