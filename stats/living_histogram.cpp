/*
 * Stores values in bins that widen as the values grow, and reads quantiles back by counting
 * through the bins in ascending order. BinOf and ValueOfBin must agree on the layout, so a change
 * to one needs the matching change to the other.
 */
#include "stats/living_histogram.h"

#include <bit>
#include <cmath>

namespace {

constexpr std::uint32_t kExactBins = 256;
constexpr int kExactBits = 8;  // kExactBins is 1 << kExactBits
constexpr int kBinsPerDoubling = 64;
constexpr int kDoublingBits = 6;  // kBinsPerDoubling is 1 << kDoublingBits

std::size_t BinOf(std::uint32_t living) {
  if (living < kExactBins) return living;
  // For 1000, top is 9, shift 3 and within 125 - 64 = 61, giving bin 256 + 64 + 61 = 381;
  // ValueOfBin reads it back as 1003.5, the middle of 1000 to 1007.
  const int top = static_cast<int>(std::bit_width(living)) - 1;
  const int shift = top - kDoublingBits;
  const std::uint32_t within = (living >> shift) - kBinsPerDoubling;
  return kExactBins + static_cast<std::size_t>(top - kExactBits) * kBinsPerDoubling + within;
}

// The middle of the values that fall in `bin`.
double ValueOfBin(std::size_t bin) {
  if (bin < kExactBins) return static_cast<double>(bin);
  const std::size_t above = bin - kExactBins;
  const int shift = static_cast<int>(above / kBinsPerDoubling) + kExactBits - kDoublingBits;
  const double low =
      std::ldexp(static_cast<double>(above % kBinsPerDoubling + kBinsPerDoubling), shift);
  const double width = std::ldexp(1.0, shift);
  return low + (width - 1) / 2;
}

}  // namespace

void LivingHistogram::Add(std::uint32_t living) {
  const std::size_t bin = BinOf(living);
  if (bin >= bins_.size()) bins_.resize(bin + 1);
  ++bins_[bin];
  ++count_;
}

double LivingHistogram::ValueOfRank(std::uint64_t rank, std::uint64_t zeros) const {
  if (rank < zeros) return 0;
  std::uint64_t below = zeros;
  for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
    below += bins_[bin];
    if (rank < below) return ValueOfBin(bin);
  }
  return bins_.empty() ? 0 : ValueOfBin(bins_.size() - 1);
}

double LivingHistogram::Quantile(std::uint64_t runs, double q) const {
  if (runs == 0) return 0;
  // Ranks below `zeros` stand for runs that were not added.
  const std::uint64_t zeros = runs > count_ ? runs - count_ : 0;
  const double position = q * static_cast<double>(runs - 1);
  const auto lower = static_cast<std::uint64_t>(position);
  const double fraction = position - static_cast<double>(lower);
  const double low = ValueOfRank(lower, zeros);
  // At q = 1 this also avoids asking for a rank past the last.
  if (fraction == 0) return low;
  return low + fraction * (ValueOfRank(lower + 1, zeros) - low);
}
